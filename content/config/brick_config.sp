// Brick classes. Score picks the blob a broken brick drops: up to 15 the
// small one, 16 to 30 the middle one, above 30 the large one. Sorting 1
// draws the class with the transparent bricks.
_common {
  expl_effect "brick_burst"
  expl_sound "sound/brick_break"
  hit_sound "sound/brick_hit"
  resistance 1
  score 5
}

glass : _common {
  expl_effect "brick_shatter"
  expl_sound "sound/brick_glass"
  score 8
  sorting 1
  specular_enable 1
  specular_power 48.0
  specular_material (0.9, 0.95, 1.0, 1.0)
}

crystal : _common {
  expl_effect "brick_shatter"
  expl_sound "sound/brick_glass"
  score 14
  sorting 1
  specular_enable 1
  specular_power 64.0
  specular_material (0.7, 1.0, 1.0, 1.0)
}

stone : _common {
  expl_sound "sound/brick_stone"
  score 10
}

cracked_stone : stone {
  resistance 2
  score 18
}

metal : _common {
  expl_effect "brick_sparks"
  expl_sound "sound/brick_metal"
  hit_sound "sound/brick_metal_hit"
  resistance 3
  score 24
  specular_enable 1
  specular_power 24.0
  specular_material (1.0, 0.85, 0.6, 1.0)
}

armoured : metal {
  resistance 5
  score 40
}

spinner : _common {
  expl_effect "brick_sparks"
  score 20
  rotation_speed 1.5
  specular_enable 1
  specular_power 32.0
  specular_material (1.0, 0.6, 1.0, 1.0)
}

pulsar : _common {
  expl_effect "brick_burst"
  expl_sound "sound/brick_glass"
  score 35
  animated 1
  specular_enable 1
  specular_power 40.0
  specular_material (1.0, 0.8, 0.4, 1.0)
}
