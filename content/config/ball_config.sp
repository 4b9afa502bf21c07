// The look every ball shares. Textures are made by the content generator.
plain {
  material "ball.chrome"
  mesh "ball/ball"
  texture "ball/chrome"
  explosive_tex_0 "ball/explosive"
  acid_tex_0 "ball/acid"
  acid_expl_tex_0 "ball/acid_explosive"
  effect "ball_trail"
  explosive_effect "ball_flame"
  acid_effect "ball_drip"
  lost_effect "ball_lost"
  new_effect "ball_new"
}
