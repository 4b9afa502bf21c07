// The acid ball drips: green drops falling off it, in a sickly glow.
drops {
  offset 0.0
  length 0.7
  cycles 0.0
  particle_count 6
  emit_position 1
  p1 (0.38, 0.8, 0.0)
  emit_params (100.0, 180.0, 0.0, 360.0)
  emit_velocity 0
  v0 (-0.1, -0.1, -0.1)
  v1 (0.1, 0.0, 0.1)
  a0 (0.0, -2.2, 0.0)
  scale (0.16, 0.1)
  aspect (0.8, 0.6)
  color ((0.6, 1.0, 0.3, 0.0), (0.5, 1.0, 0.2, 0.9), (0.3, 0.8, 0.1, 0.0))
  color_mid_k 0.15
  texture_id "particle/drop"
  initial_scale (0.0, 0.0)
}
glow {
  offset 0.0
  length 0.9
  cycles 0.0
  particle_count 6
  emit_position 2
  scale (0.8, 0.95)
  color ((0.4, 1.0, 0.2, 0.0), (0.4, 1.0, 0.2, 0.16), (0.3, 0.8, 0.1, 0.0))
  material_id 1
  texture_id "particle/glow"
  initial_scale (0.0, 0.0)
}
