// The bonus carriers, one section per kind: what falls, what it is worth,
// how it moves and which texts name it. Speeds are units per second.

magnet {
  effect "carrier_good"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_magnet"
  hud_format "bonus_magnet_hud"
}

laser {
  effect "carrier_good"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_laser"
  hud_format "bonus_laser_hud"
}

rocket {
  effect "carrier_good"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_rocket"
  hud_format "bonus_rocket_hud"
}

minigun {
  effect "carrier_good"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_minigun"
  hud_format "bonus_minigun_hud"
}

multi_balls {
  effect "carrier_good"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_multi_balls"
}

scale_minus {
  effect "carrier_bad"
  score 5
  speed 6.0
  radius 0.8
  name "bonus_scale_minus"
}

scale_plus {
  effect "carrier_good"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_scale_plus"
}

speed_up {
  effect "carrier_bad"
  score 5
  speed 6.0
  radius 0.8
  name "bonus_speed_up"
}

speed_down {
  effect "carrier_good"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_speed_down"
}

score_plus {
  effect "carrier_score"
  score 250
  speed 6.0
  radius 0.8
  name "bonus_score_plus"
  difficulty_affected 1
}

score_minus {
  effect "carrier_bad"
  score -250
  speed 6.0
  radius 0.8
  name "bonus_score_minus"
  difficulty_affected 1
}

extra_life {
  effect "carrier_good"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_extra_life"
}

next_level {
  effect "carrier_good"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_next_level"
}

explosive_ball {
  effect "carrier_good"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_explosive_ball"
}

acid_ball {
  effect "carrier_good"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_acid_ball"
}

no_explosive_ball {
  effect "carrier_bad"
  score 5
  speed 6.0
  radius 0.8
  name "bonus_no_explosive_ball"
}

no_acid_ball {
  effect "carrier_bad"
  score 5
  speed 6.0
  radius 0.8
  name "bonus_no_acid_ball"
}

crazy_balls {
  effect "carrier_bad"
  score 5
  speed 6.0
  radius 0.8
  name "bonus_crazy_balls"
  hud_format "bonus_crazy_balls_hud"
}

lightning {
  effect "carrier_good"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_lightning"
}

score_magnet {
  effect "carrier_good"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_score_magnet"
  hud_format "bonus_score_magnet_hud"
}

bat_freeze {
  effect "carrier_bad"
  score 5
  speed 6.0
  radius 0.8
  name "bonus_bat_freeze"
  hud_format "bonus_bat_freeze_hud"
}

guard_band {
  effect "carrier_good"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_guard_band"
  hud_format "bonus_guard_band_hud"
}

small_ball {
  effect "carrier_bad"
  score 5
  speed 6.0
  radius 0.8
  name "bonus_small_ball"
}

big_ball {
  effect "carrier_good"
  score 10
  speed 6.0
  radius 0.8
  name "bonus_big_ball"
}

score_blob0 {
  effect "carrier_score"
  score 20
  speed 6.0
  radius 0.8
  name "bonus_score_blob0"
  use_hit_velocity 1
}

score_blob1 {
  effect "carrier_score"
  score 50
  speed 6.0
  radius 0.8
  name "bonus_score_blob1"
  use_hit_velocity 1
}

score_blob2 {
  effect "carrier_score"
  score 100
  speed 6.0
  radius 0.8
  name "bonus_score_blob2"
  use_hit_velocity 1
}
