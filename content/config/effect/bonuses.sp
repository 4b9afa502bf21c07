// Falling bonus carriers and the lasting bonus effects.
carrier_good {
  particle_a { system "carrier_glow" }
}
carrier_bad {
  particle_a { system "carrier_glow_bad" }
}
carrier_score {
  particle_a { system "carrier_glow_score" }
}
// Layer 1: drawn with the scene, under the transparent bricks.
guard_band {
  particle_a { system "guard_band" layer 1 }
}
lightning {
  particle_a { system "lightning" }
}
bat_freeze {
  particle_a { system "bat_freeze" }
}
