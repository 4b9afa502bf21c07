// The weapons' shots. Speeds are units per second up the field; strength is
// how many bricks one shot may touch; autofire_interval is in milliseconds.
minigun {
  geom_type 0
  radius 0.15
  speed 40.0
  damage 1
  strength 1
  autofire_interval 90
  ammo 60
  lifetime 12.0
  mesh "shot/minigun"
  material "projectile.minigun"
  effect "shot_minigun"
  stay_effect "stay_minigun"
  shoot_sound "sound/minigun_shot"
}

rocket {
  geom_type 0
  radius 0.35
  speed 22.0
  damage 3
  strength 3
  ammo 6
  mesh "shot/rocket"
  material "projectile.rocket"
  effect "shot_rocket"
  stay_effect "stay_rocket"
  shoot_sound "sound/rocket_shot"
}

laser {
  geom_type 0
  radius 0.2
  speed 60.0
  damage 1
  strength 0
  ammo 10
  mesh "shot/laser"
  material "projectile.laser"
  effect "shot_laser"
  stay_effect "stay_laser"
  shoot_sound "sound/laser_shot"
}
