// The help book behind the main page's Credits button. One section per page,
// shown in the order of their names; a page whose name begins with "_" is
// left out. Items: "t..." texts (text_id from lang.sp, rect in 1024 x 768,
// font 1 titles, 2 banners, else body text), "s..." models (mesh, texture,
// material, position, scale). Items draw in the order of their names.

p01_play {
  t0_title {
    text_id "help_play_title"
    rect (512, 56, 0, 0)
    color (1.000, 0.973, 0.816, 1.000)
    font 1
    fontscale 1.30
    center 1
  }
  t1_body {
    text_id "help_play_body"
    rect (70, 120, 660, 520)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.72
  }
  t2_tip {
    text_id "help_play_tip"
    rect (512, 622, 0, 0)
    color (1.000, 0.941, 0.753, 1.000)
    fontscale 0.70
    center 1
  }
  s1_bat {
    mesh "bat/simple_bat"
    texture "bat"
    material "skin.skin_tex0"
    position (830, 500)
    scale 3.00
  }
  s2_life {
    mesh "powerup/extra_life"
    texture "power_up/extra_life"
    material "skin.bonus_carrier"
    position (770, 250)
    scale 3.00
  }
  s3_gem {
    mesh "powerup/score_blob1"
    texture "power_up/score_blob1"
    material "skin.bonus_carrier"
    position (890, 350)
    scale 3.00
  }
}

p02_controls {
  t00_title {
    text_id "help_controls_title"
    rect (512, 56, 0, 0)
    color (1.000, 0.973, 0.816, 1.000)
    font 1
    fontscale 1.30
    center 1
  }
  t01_key {
    text_id "help_key_0"
    rect (440, 140, 400, 60)
    color (1.000, 0.941, 0.753, 1.000)
    font 1
    fontscale 0.80
    right 1
  }
  t01_desc {
    text_id "help_key_0_desc"
    rect (480, 144, 500, 90)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.72
  }
  t02_key {
    text_id "help_key_1"
    rect (440, 204, 400, 60)
    color (1.000, 0.941, 0.753, 1.000)
    font 1
    fontscale 0.80
    right 1
  }
  t02_desc {
    text_id "help_key_1_desc"
    rect (480, 208, 500, 90)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.72
  }
  t03_key {
    text_id "help_key_2"
    rect (440, 284, 400, 60)
    color (1.000, 0.941, 0.753, 1.000)
    font 1
    fontscale 0.80
    right 1
  }
  t03_desc {
    text_id "help_key_2_desc"
    rect (480, 288, 500, 90)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.72
  }
  t04_key {
    text_id "help_key_3"
    rect (440, 348, 400, 60)
    color (1.000, 0.941, 0.753, 1.000)
    font 1
    fontscale 0.80
    right 1
  }
  t04_desc {
    text_id "help_key_3_desc"
    rect (480, 352, 500, 90)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.72
  }
  t05_key {
    text_id "help_key_4"
    rect (440, 428, 400, 60)
    color (1.000, 0.941, 0.753, 1.000)
    font 1
    fontscale 0.80
    right 1
  }
  t05_desc {
    text_id "help_key_4_desc"
    rect (480, 432, 500, 90)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.72
  }
  t06_key {
    text_id "help_key_5"
    rect (440, 492, 400, 60)
    color (1.000, 0.941, 0.753, 1.000)
    font 1
    fontscale 0.80
    right 1
  }
  t06_desc {
    text_id "help_key_5_desc"
    rect (480, 496, 500, 90)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.72
  }
  t90_note {
    text_id "help_controls_note"
    rect (512, 622, 0, 0)
    color (0.860, 0.880, 0.960, 1.000)
    fontscale 0.66
    center 1
  }
}

p03_bonus_weapons {
  t00_title {
    text_id "help_bonus_title_1"
    rect (512, 50, 0, 0)
    color (1.000, 0.973, 0.816, 1.000)
    font 1
    fontscale 1.10
    center 1
  }
  s00_laser {
    mesh "powerup/laser"
    texture "power_up/laser"
    material "skin.bonus_carrier"
    position (102, 168)
    scale 3.00
  }
  t01_name {
    text_id "bonus_laser"
    rect (170, 118, 340, 40)
    color (0.550, 0.920, 1.000, 1.000)
    font 1
    fontscale 0.72
  }
  t01_desc {
    text_id "help_desc_laser"
    rect (170, 156, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
  s01_rocket {
    mesh "powerup/rocket"
    texture "power_up/rocket"
    material "skin.bonus_carrier"
    position (102, 304)
    scale 3.00
  }
  t02_name {
    text_id "bonus_rocket"
    rect (170, 254, 340, 40)
    color (0.550, 0.920, 1.000, 1.000)
    font 1
    fontscale 0.72
  }
  t02_desc {
    text_id "help_desc_rocket"
    rect (170, 292, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
  s02_minigun {
    mesh "powerup/minigun"
    texture "power_up/minigun"
    material "skin.bonus_carrier"
    position (102, 440)
    scale 3.00
  }
  t03_name {
    text_id "bonus_minigun"
    rect (170, 390, 340, 40)
    color (0.550, 0.920, 1.000, 1.000)
    font 1
    fontscale 0.72
  }
  t03_desc {
    text_id "help_desc_minigun"
    rect (170, 428, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
  s03_magnet {
    mesh "powerup/magnet"
    texture "power_up/magnet"
    material "skin.bonus_carrier"
    position (102, 576)
    scale 3.00
  }
  t04_name {
    text_id "bonus_magnet"
    rect (170, 526, 340, 40)
    color (0.550, 0.920, 1.000, 1.000)
    font 1
    fontscale 0.72
  }
  t04_desc {
    text_id "help_desc_magnet"
    rect (170, 564, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
  s04_score_magnet {
    mesh "powerup/score_magnet"
    texture "power_up/score_magnet"
    material "skin.bonus_carrier"
    position (592, 168)
    scale 3.00
  }
  t05_name {
    text_id "bonus_score_magnet"
    rect (660, 118, 340, 40)
    color (0.550, 0.920, 1.000, 1.000)
    font 1
    fontscale 0.72
  }
  t05_desc {
    text_id "help_desc_score_magnet"
    rect (660, 156, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
  s05_guard_band {
    mesh "powerup/guard_band"
    texture "power_up/guard_band"
    material "skin.bonus_carrier"
    position (592, 304)
    scale 3.00
  }
  t06_name {
    text_id "bonus_guard_band"
    rect (660, 254, 340, 40)
    color (0.550, 0.920, 1.000, 1.000)
    font 1
    fontscale 0.72
  }
  t06_desc {
    text_id "help_desc_guard_band"
    rect (660, 292, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
}

p04_bonus_balls {
  t00_title {
    text_id "help_bonus_title_2"
    rect (512, 50, 0, 0)
    color (1.000, 0.973, 0.816, 1.000)
    font 1
    fontscale 1.10
    center 1
  }
  s00_multi_balls {
    mesh "powerup/multi_balls"
    texture "power_up/multi_balls"
    material "skin.bonus_carrier"
    position (102, 168)
    scale 3.00
  }
  t01_name {
    text_id "bonus_multi_balls"
    rect (170, 118, 340, 40)
    color (0.550, 0.920, 1.000, 1.000)
    font 1
    fontscale 0.72
  }
  t01_desc {
    text_id "help_desc_multi_balls"
    rect (170, 156, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
  s01_explosive_ball {
    mesh "powerup/explosive_ball"
    texture "power_up/explosive_ball"
    material "skin.bonus_carrier"
    position (102, 304)
    scale 3.00
  }
  t02_name {
    text_id "bonus_explosive_ball"
    rect (170, 254, 340, 40)
    color (0.550, 0.920, 1.000, 1.000)
    font 1
    fontscale 0.72
  }
  t02_desc {
    text_id "help_desc_explosive_ball"
    rect (170, 292, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
  s02_acid_ball {
    mesh "powerup/acid_ball"
    texture "power_up/acid_ball"
    material "skin.bonus_carrier"
    position (102, 440)
    scale 3.00
  }
  t03_name {
    text_id "bonus_acid_ball"
    rect (170, 390, 340, 40)
    color (0.550, 0.920, 1.000, 1.000)
    font 1
    fontscale 0.72
  }
  t03_desc {
    text_id "help_desc_acid_ball"
    rect (170, 428, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
  s03_big_ball {
    mesh "powerup/big_ball"
    texture "power_up/big_ball"
    material "skin.bonus_carrier"
    position (102, 576)
    scale 3.00
  }
  t04_name {
    text_id "bonus_big_ball"
    rect (170, 526, 340, 40)
    color (0.550, 0.920, 1.000, 1.000)
    font 1
    fontscale 0.72
  }
  t04_desc {
    text_id "help_desc_big_ball"
    rect (170, 564, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
  s04_no_explosive_ball {
    mesh "powerup/no_explosive_ball"
    texture "power_up/no_explosive_ball"
    material "skin.bonus_carrier"
    position (592, 168)
    scale 3.00
  }
  t05_name {
    text_id "bonus_no_explosive_ball"
    rect (660, 118, 340, 40)
    color (1.000, 0.620, 0.420, 1.000)
    font 1
    fontscale 0.72
  }
  t05_desc {
    text_id "help_desc_no_explosive_ball"
    rect (660, 156, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
  s05_no_acid_ball {
    mesh "powerup/no_acid_ball"
    texture "power_up/no_acid_ball"
    material "skin.bonus_carrier"
    position (592, 304)
    scale 3.00
  }
  t06_name {
    text_id "bonus_no_acid_ball"
    rect (660, 254, 340, 40)
    color (1.000, 0.620, 0.420, 1.000)
    font 1
    fontscale 0.72
  }
  t06_desc {
    text_id "help_desc_no_acid_ball"
    rect (660, 292, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
  s06_small_ball {
    mesh "powerup/small_ball"
    texture "power_up/small_ball"
    material "skin.bonus_carrier"
    position (592, 440)
    scale 3.00
  }
  t07_name {
    text_id "bonus_small_ball"
    rect (660, 390, 340, 40)
    color (1.000, 0.620, 0.420, 1.000)
    font 1
    fontscale 0.72
  }
  t07_desc {
    text_id "help_desc_small_ball"
    rect (660, 428, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
  s07_crazy_balls {
    mesh "powerup/crazy_balls"
    texture "power_up/crazy_balls"
    material "skin.bonus_carrier"
    position (592, 576)
    scale 3.00
  }
  t08_name {
    text_id "bonus_crazy_balls"
    rect (660, 526, 340, 40)
    color (1.000, 0.620, 0.420, 1.000)
    font 1
    fontscale 0.72
  }
  t08_desc {
    text_id "help_desc_crazy_balls"
    rect (660, 564, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
}

p05_bonus_bat {
  t00_title {
    text_id "help_bonus_title_3"
    rect (512, 50, 0, 0)
    color (1.000, 0.973, 0.816, 1.000)
    font 1
    fontscale 1.10
    center 1
  }
  s00_scale_plus {
    mesh "powerup/scale_plus"
    texture "power_up/scale_plus"
    material "skin.bonus_carrier"
    position (102, 168)
    scale 3.00
  }
  t01_name {
    text_id "bonus_scale_plus"
    rect (170, 118, 340, 40)
    color (0.550, 0.920, 1.000, 1.000)
    font 1
    fontscale 0.72
  }
  t01_desc {
    text_id "help_desc_scale_plus"
    rect (170, 156, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
  s01_speed_down {
    mesh "powerup/speed_down"
    texture "power_up/speed_down"
    material "skin.bonus_carrier"
    position (102, 304)
    scale 3.00
  }
  t02_name {
    text_id "bonus_speed_down"
    rect (170, 254, 340, 40)
    color (0.550, 0.920, 1.000, 1.000)
    font 1
    fontscale 0.72
  }
  t02_desc {
    text_id "help_desc_speed_down"
    rect (170, 292, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
  s02_lightning {
    mesh "powerup/lightning"
    texture "power_up/lightning"
    material "skin.bonus_carrier"
    position (102, 440)
    scale 3.00
  }
  t03_name {
    text_id "bonus_lightning"
    rect (170, 390, 340, 40)
    color (0.550, 0.920, 1.000, 1.000)
    font 1
    fontscale 0.72
  }
  t03_desc {
    text_id "help_desc_lightning"
    rect (170, 428, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
  s03_scale_minus {
    mesh "powerup/scale_minus"
    texture "power_up/scale_minus"
    material "skin.bonus_carrier"
    position (102, 576)
    scale 3.00
  }
  t04_name {
    text_id "bonus_scale_minus"
    rect (170, 526, 340, 40)
    color (1.000, 0.620, 0.420, 1.000)
    font 1
    fontscale 0.72
  }
  t04_desc {
    text_id "help_desc_scale_minus"
    rect (170, 564, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
  s04_speed_up {
    mesh "powerup/speed_up"
    texture "power_up/speed_up"
    material "skin.bonus_carrier"
    position (592, 168)
    scale 3.00
  }
  t05_name {
    text_id "bonus_speed_up"
    rect (660, 118, 340, 40)
    color (1.000, 0.620, 0.420, 1.000)
    font 1
    fontscale 0.72
  }
  t05_desc {
    text_id "help_desc_speed_up"
    rect (660, 156, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
  s05_bat_freeze {
    mesh "powerup/bat_freeze"
    texture "power_up/bat_freeze"
    material "skin.bonus_carrier"
    position (592, 304)
    scale 3.00
  }
  t06_name {
    text_id "bonus_bat_freeze"
    rect (660, 254, 340, 40)
    color (1.000, 0.620, 0.420, 1.000)
    font 1
    fontscale 0.72
  }
  t06_desc {
    text_id "help_desc_bat_freeze"
    rect (660, 292, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
}

p06_bonus_score {
  t00_title {
    text_id "help_bonus_title_4"
    rect (512, 50, 0, 0)
    color (1.000, 0.973, 0.816, 1.000)
    font 1
    fontscale 1.10
    center 1
  }
  s00_extra_life {
    mesh "powerup/extra_life"
    texture "power_up/extra_life"
    material "skin.bonus_carrier"
    position (102, 168)
    scale 3.00
  }
  t01_name {
    text_id "bonus_extra_life"
    rect (170, 118, 340, 40)
    color (0.550, 0.920, 1.000, 1.000)
    font 1
    fontscale 0.72
  }
  t01_desc {
    text_id "help_desc_extra_life"
    rect (170, 156, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
  s01_next_level {
    mesh "powerup/next_level"
    texture "power_up/next_level"
    material "skin.bonus_carrier"
    position (102, 304)
    scale 3.00
  }
  t02_name {
    text_id "bonus_next_level"
    rect (170, 254, 340, 40)
    color (0.550, 0.920, 1.000, 1.000)
    font 1
    fontscale 0.72
  }
  t02_desc {
    text_id "help_desc_next_level"
    rect (170, 292, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
  s02_score_plus {
    mesh "powerup/score_plus"
    texture "power_up/score_plus"
    material "skin.bonus_carrier"
    position (102, 440)
    scale 3.00
  }
  t03_name {
    text_id "help_bonus_score_plus"
    rect (170, 390, 340, 40)
    color (1.000, 0.900, 0.550, 1.000)
    font 1
    fontscale 0.72
  }
  t03_desc {
    text_id "help_desc_score_plus"
    rect (170, 428, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
  s03_score_blob0 {
    mesh "powerup/score_blob0"
    texture "power_up/gem2_blue"
    material "skin.bonus_carrier"
    position (102, 576)
    scale 3.00
  }
  t04_name {
    text_id "bonus_score_blob0"
    rect (170, 526, 340, 40)
    color (1.000, 0.900, 0.550, 1.000)
    font 1
    fontscale 0.72
  }
  t04_desc {
    text_id "help_desc_score_blob0"
    rect (170, 564, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
  s04_score_blob1 {
    mesh "powerup/score_blob1"
    texture "power_up/score_blob1"
    material "skin.bonus_carrier"
    position (592, 168)
    scale 3.00
  }
  t05_name {
    text_id "bonus_score_blob1"
    rect (660, 118, 340, 40)
    color (1.000, 0.900, 0.550, 1.000)
    font 1
    fontscale 0.72
  }
  t05_desc {
    text_id "help_desc_score_blob1"
    rect (660, 156, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
  s05_score_blob2 {
    mesh "powerup/score_blob2"
    texture "power_up/score_blob2"
    material "skin.bonus_carrier"
    position (592, 304)
    scale 3.00
  }
  t06_name {
    text_id "bonus_score_blob2"
    rect (660, 254, 340, 40)
    color (1.000, 0.900, 0.550, 1.000)
    font 1
    fontscale 0.72
  }
  t06_desc {
    text_id "help_desc_score_blob2"
    rect (660, 292, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
  s06_score_minus {
    mesh "powerup/score_minus"
    texture "power_up/score_minus"
    material "skin.bonus_carrier"
    position (592, 440)
    scale 3.00
  }
  t07_name {
    text_id "help_bonus_score_minus"
    rect (660, 390, 340, 40)
    color (1.000, 0.620, 0.420, 1.000)
    font 1
    fontscale 0.72
  }
  t07_desc {
    text_id "help_desc_score_minus"
    rect (660, 428, 340, 80)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.62
  }
}

p09_credits {
  t00_title {
    text_id "help_credits_title"
    rect (512, 60, 0, 0)
    color (1.000, 0.973, 0.816, 1.000)
    font 2
    center 1
  }
  t01_sub {
    text_id "help_credits_sub"
    rect (512, 130, 0, 0)
    color (1.000, 0.941, 0.753, 1.000)
    font 1
    fontscale 0.80
    center 1
  }
  t02_role {
    text_id "help_credits_1"
    rect (512, 180, 0, 0)
    color (0.550, 0.920, 1.000, 1.000)
    font 1
    fontscale 0.66
    center 1
  }
  t02_who {
    text_id "help_credits_1_who"
    rect (512, 214, 0, 0)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.60
    center 1
  }
  t03_role {
    text_id "help_credits_2"
    rect (512, 248, 0, 0)
    color (0.550, 0.920, 1.000, 1.000)
    font 1
    fontscale 0.66
    center 1
  }
  t03_who {
    text_id "help_credits_2_who"
    rect (512, 282, 0, 0)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.60
    center 1
  }
  t04_role {
    text_id "help_credits_3"
    rect (512, 316, 0, 0)
    color (0.550, 0.920, 1.000, 1.000)
    font 1
    fontscale 0.66
    center 1
  }
  t04_who {
    text_id "help_credits_3_who"
    rect (512, 350, 0, 0)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.60
    center 1
  }
  t05_role {
    text_id "help_credits_4"
    rect (512, 384, 0, 0)
    color (0.550, 0.920, 1.000, 1.000)
    font 1
    fontscale 0.66
    center 1
  }
  t05_who {
    text_id "help_credits_4_who"
    rect (512, 418, 0, 0)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.60
    center 1
  }
  t06_role {
    text_id "help_credits_5"
    rect (512, 472, 0, 0)
    color (0.550, 0.920, 1.000, 1.000)
    font 1
    fontscale 0.66
    center 1
  }
  t06_who {
    text_id "help_credits_5_who"
    rect (512, 506, 0, 0)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.60
    center 1
  }
  t07_role {
    text_id "help_credits_6"
    rect (512, 540, 0, 0)
    color (0.550, 0.920, 1.000, 1.000)
    font 1
    fontscale 0.66
    center 1
  }
  t07_who {
    text_id "help_credits_6_who"
    rect (512, 574, 0, 0)
    color (1.000, 1.000, 1.000, 1.000)
    fontscale 0.60
    center 1
  }
  t90_thanks {
    text_id "help_credits_thanks"
    rect (512, 608, 0, 0)
    color (1.000, 0.973, 0.816, 1.000)
    font 1
    fontscale 0.75
    center 1
  }
}
