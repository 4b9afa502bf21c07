// The bonus carriers, one section per kind: what falls, what it is worth,
// how it moves and which texts name it. Speeds are units per second.

magnet {
  skin_mesh "powerup/magnet"
  skin_material "skin.bonus_carrier"
  texture "power_up/magnet"
  attach_mesh "powerup/magnet"
  attach_tex_0 "power_up/magnet"
  attach_material "skin.bonus_carrier"
  effect "carrier_good"
  pick_up_sound "sound/bonus_catch"
  spawn_sound "sound/bonus_release"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_magnet"
  hud_format "bonus_magnet_hud"
}

laser {
  skin_mesh "powerup/laser"
  skin_material "skin.bonus_carrier"
  texture "power_up/laser"
  attach_mesh "powerup/laser"
  attach_tex_0 "power_up/laser"
  attach_material "skin.bonus_carrier"
  effect "carrier_good"
  pick_up_sound "sound/bonus_catch"
  spawn_sound "sound/bonus_release"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_laser"
  hud_format "bonus_laser_hud"
}

rocket {
  skin_mesh "powerup/rocket"
  skin_material "skin.bonus_carrier"
  texture "power_up/rocket"
  attach_mesh "powerup/rocket"
  attach_tex_0 "power_up/rocket"
  attach_material "skin.bonus_carrier"
  effect "carrier_good"
  pick_up_sound "sound/bonus_catch"
  spawn_sound "sound/bonus_release"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_rocket"
  hud_format "bonus_rocket_hud"
}

minigun {
  skin_mesh "powerup/minigun"
  skin_material "skin.bonus_carrier"
  texture "power_up/minigun"
  attach_mesh "powerup/minigun"
  attach_tex_0 "power_up/minigun"
  attach_material "skin.bonus_carrier"
  effect "carrier_good"
  pick_up_sound "sound/bonus_catch"
  spawn_sound "sound/bonus_release"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_minigun"
  hud_format "bonus_minigun_hud"
}

multi_balls {
  skin_mesh "powerup/multi_balls"
  skin_material "skin.bonus_carrier"
  texture "power_up/multi_balls"
  effect "carrier_good"
  pick_up_sound "sound/bonus_catch"
  spawn_sound "sound/bonus_release"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_multi_balls"
}

scale_minus {
  skin_mesh "powerup/scale_minus"
  skin_material "skin.bonus_carrier"
  texture "power_up/scale_minus"
  effect "carrier_bad"
  pick_up_sound "sound/bonus_bad"
  spawn_sound "sound/bonus_release"
  score 5
  speed 6.0
  radius 0.8
  name "bonus_scale_minus"
}

scale_plus {
  skin_mesh "powerup/scale_plus"
  skin_material "skin.bonus_carrier"
  texture "power_up/scale_plus"
  effect "carrier_good"
  pick_up_sound "sound/bonus_catch"
  spawn_sound "sound/bonus_release"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_scale_plus"
}

speed_up {
  skin_mesh "powerup/speed_up"
  skin_material "skin.bonus_carrier"
  texture "power_up/speed_up"
  effect "carrier_bad"
  pick_up_sound "sound/bonus_bad"
  spawn_sound "sound/bonus_release"
  score 5
  speed 6.0
  radius 0.8
  name "bonus_speed_up"
}

speed_down {
  skin_mesh "powerup/speed_down"
  skin_material "skin.bonus_carrier"
  texture "power_up/speed_down"
  effect "carrier_good"
  pick_up_sound "sound/bonus_catch"
  spawn_sound "sound/bonus_release"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_speed_down"
}

score_plus {
  skin_mesh "powerup/score_plus"
  skin_material "skin.bonus_carrier"
  texture "power_up/score_plus"
  effect "carrier_score"
  pick_up_sound "sound/score_blob"
  spawn_sound "sound/bonus_release"
  score 250
  speed 6.0
  radius 0.8
  name "bonus_score_plus"
  difficulty_affected 1
}

score_minus {
  skin_mesh "powerup/score_minus"
  skin_material "skin.bonus_carrier"
  texture "power_up/score_minus"
  effect "carrier_bad"
  pick_up_sound "sound/bonus_bad"
  spawn_sound "sound/bonus_release"
  score -250
  speed 6.0
  radius 0.8
  name "bonus_score_minus"
  difficulty_affected 1
}

extra_life {
  skin_mesh "powerup/extra_life"
  skin_material "skin.bonus_carrier"
  texture "power_up/extra_life"
  effect "carrier_good"
  pick_up_sound "sound/bonus_catch"
  spawn_sound "sound/bonus_release"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_extra_life"
}

next_level {
  skin_mesh "powerup/next_level"
  skin_material "skin.bonus_carrier"
  texture "power_up/next_level"
  effect "carrier_good"
  pick_up_sound "sound/bonus_catch"
  spawn_sound "sound/bonus_release"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_next_level"
}

explosive_ball {
  skin_mesh "powerup/explosive_ball"
  skin_material "skin.bonus_carrier"
  texture "power_up/explosive_ball"
  effect "carrier_good"
  pick_up_sound "sound/bonus_catch"
  spawn_sound "sound/bonus_release"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_explosive_ball"
}

acid_ball {
  skin_mesh "powerup/acid_ball"
  skin_material "skin.bonus_carrier"
  texture "power_up/acid_ball"
  effect "carrier_good"
  pick_up_sound "sound/bonus_catch"
  spawn_sound "sound/bonus_release"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_acid_ball"
}

no_explosive_ball {
  skin_mesh "powerup/no_explosive_ball"
  skin_material "skin.bonus_carrier"
  texture "power_up/no_explosive_ball"
  effect "carrier_bad"
  pick_up_sound "sound/bonus_bad"
  spawn_sound "sound/bonus_release"
  score 5
  speed 6.0
  radius 0.8
  name "bonus_no_explosive_ball"
}

no_acid_ball {
  skin_mesh "powerup/no_acid_ball"
  skin_material "skin.bonus_carrier"
  texture "power_up/no_acid_ball"
  effect "carrier_bad"
  pick_up_sound "sound/bonus_bad"
  spawn_sound "sound/bonus_release"
  score 5
  speed 6.0
  radius 0.8
  name "bonus_no_acid_ball"
}

crazy_balls {
  skin_mesh "powerup/crazy_balls"
  skin_material "skin.bonus_carrier"
  texture "power_up/crazy_balls"
  effect "carrier_bad"
  pick_up_sound "sound/bonus_bad"
  spawn_sound "sound/bonus_release"
  score 5
  speed 6.0
  radius 0.8
  name "bonus_crazy_balls"
  hud_format "bonus_crazy_balls_hud"
}

lightning {
  skin_mesh "powerup/lightning"
  skin_material "skin.bonus_carrier"
  texture "power_up/lightning"
  effect "carrier_good"
  pick_up_sound "sound/bonus_catch"
  spawn_sound "sound/bonus_release"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_lightning"
}

score_magnet {
  skin_mesh "powerup/score_magnet"
  skin_material "skin.bonus_carrier"
  texture "power_up/score_magnet"
  attach_mesh "powerup/score_magnet"
  attach_tex_0 "power_up/score_magnet"
  attach_material "skin.bonus_carrier"
  effect "carrier_good"
  pick_up_sound "sound/bonus_catch"
  spawn_sound "sound/bonus_release"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_score_magnet"
  hud_format "bonus_score_magnet_hud"
}

bat_freeze {
  skin_mesh "powerup/bat_freeze"
  skin_material "skin.bonus_carrier"
  texture "power_up/bat_freeze"
  effect "carrier_bad"
  pick_up_sound "sound/bonus_bad"
  spawn_sound "sound/bonus_release"
  score 5
  speed 6.0
  radius 0.8
  name "bonus_bat_freeze"
  hud_format "bonus_bat_freeze_hud"
}

guard_band {
  skin_mesh "powerup/guard_band"
  skin_material "skin.bonus_carrier"
  texture "power_up/guard_band"
  effect "carrier_good"
  pick_up_sound "sound/bonus_catch"
  spawn_sound "sound/bonus_release"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_guard_band"
  hud_format "bonus_guard_band_hud"
}

small_ball {
  skin_mesh "powerup/small_ball"
  skin_material "skin.bonus_carrier"
  texture "power_up/small_ball"
  effect "carrier_bad"
  pick_up_sound "sound/bonus_bad"
  spawn_sound "sound/bonus_release"
  score 5
  speed 6.0
  radius 0.8
  name "bonus_small_ball"
}

big_ball {
  skin_mesh "powerup/big_ball"
  skin_material "skin.bonus_carrier"
  texture "power_up/big_ball"
  effect "carrier_good"
  pick_up_sound "sound/bonus_catch"
  spawn_sound "sound/bonus_release"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_big_ball"
}

score_blob0 {
  skin_mesh "powerup/score_blob0"
  skin_material "skin.bonus_carrier"
  texture "power_up/gem2_blue"
  effect "carrier_score"
  pick_up_sound "sound/score_blob"
  spawn_sound "sound/bonus_release"
  score 20
  speed 6.0
  radius 0.8
  name "bonus_score_blob0"
  use_hit_velocity 1
}

score_blob1 {
  skin_mesh "powerup/score_blob1"
  skin_material "skin.bonus_carrier"
  texture "power_up/score_blob1"
  effect "carrier_score"
  pick_up_sound "sound/score_blob"
  spawn_sound "sound/bonus_release"
  score 50
  speed 6.0
  radius 0.8
  name "bonus_score_blob1"
  use_hit_velocity 1
}

score_blob2 {
  skin_mesh "powerup/score_blob2"
  skin_material "skin.bonus_carrier"
  texture "power_up/score_blob2"
  effect "carrier_score"
  pick_up_sound "sound/score_blob"
  spawn_sound "sound/bonus_release"
  score 100
  speed 6.0
  radius 0.8
  name "bonus_score_blob2"
  use_hit_velocity 1
}
