// Weapon shots in flight, and what stays at the bat when one is fired.
shot_laser {
  particle_a { system "laser_bolt" }
}
shot_rocket {
  particle_a_smoke { system "rocket_trail" }
}
shot_minigun {
  particle_a { system "tracer" }
}
stay_laser {
  particle_a { system "muzzle_flash" }
}
stay_rocket {
  particle_a_smoke { system "brick_smoke" }
  particle_b_flash { system "muzzle_flash" }
}
stay_minigun {
  particle_a { system "muzzle_flash" }
}
