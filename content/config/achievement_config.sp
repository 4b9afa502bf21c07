// The 14 achievements: the trophy of each (a skinned model with its texture
// and material), its place on the trophy shelf in 1024 x 768 layout units
// and the key of its name in lang.sp. Two shelves of seven; the order on
// each shelf follows the ids.

score_50k {
  id 0
  mesh "trophy/score_50k"
  texture "trophy/score_50k"
  material "skin.trophy_gold"
  text1 "ach_score_50k"
  mesh_position (152, 300)
  mesh_scale 1.2
}

level_20 {
  id 1
  mesh "trophy/level_20"
  texture "trophy/level_20"
  material "skin.trophy_gold"
  text1 "ach_level_20"
  mesh_position (272, 300)
  mesh_scale 1.2
}

score_125k {
  id 2
  mesh "trophy/score_125k"
  texture "trophy/score_125k"
  material "skin.trophy_silver"
  text1 "ach_score_125k"
  mesh_position (392, 300)
  mesh_scale 1.2
}

level_40 {
  id 3
  mesh "trophy/level_40"
  texture "trophy/level_40"
  material "skin.trophy_silver"
  text1 "ach_level_40"
  mesh_position (512, 300)
  mesh_scale 1.2
}

score_200k {
  id 4
  mesh "trophy/score_200k"
  texture "trophy/score_200k"
  material "skin.trophy_gold"
  text1 "ach_score_200k"
  mesh_position (632, 300)
  mesh_scale 1.2
}

level_60 {
  id 5
  mesh "trophy/level_60"
  texture "trophy/level_60"
  material "skin.trophy_gold"
  text1 "ach_level_60"
  mesh_position (752, 300)
  mesh_scale 1.2
}

level_80 {
  id 6
  mesh "trophy/level_80"
  texture "trophy/level_80"
  material "skin.trophy_gold"
  text1 "ach_level_80"
  mesh_position (872, 300)
  mesh_scale 1.2
}

blobs_80 {
  id 7
  mesh "trophy/blobs_80"
  texture "trophy/blobs_80"
  material "skin.trophy_gold"
  text1 "ach_blobs_80"
  mesh_position (152, 540)
  mesh_scale 1.2
}

blobs_90 {
  id 8
  mesh "trophy/blobs_90"
  texture "trophy/blobs_90"
  material "skin.trophy_silver"
  text1 "ach_blobs_90"
  mesh_position (272, 540)
  mesh_scale 1.2
}

blobs_all {
  id 9
  mesh "trophy/blobs_all"
  texture "trophy/blobs_all"
  material "skin.trophy_gold"
  text1 "ach_blobs_all"
  mesh_position (392, 540)
  mesh_scale 1.2
}

bonus_all {
  id 10
  mesh "trophy/bonus_all"
  texture "trophy/bonus_all"
  material "skin.trophy_silver"
  text1 "ach_bonus_all"
  mesh_position (512, 540)
  mesh_scale 1.2
}

three_clean {
  id 11
  mesh "trophy/three_clean"
  texture "trophy/three_clean"
  material "skin.trophy_silver"
  text1 "ach_three_clean"
  mesh_position (632, 540)
  mesh_scale 1.2
}

five_clean {
  id 12
  mesh "trophy/five_clean"
  texture "trophy/five_clean"
  material "skin.trophy_gold"
  text1 "ach_five_clean"
  mesh_position (752, 540)
  mesh_scale 1.2
}

ten_lives {
  id 13
  mesh "trophy/ten_lives"
  texture "trophy/ten_lives"
  material "skin.trophy_gold"
  text1 "ach_ten_lives"
  mesh_position (872, 540)
  mesh_scale 1.2
}
