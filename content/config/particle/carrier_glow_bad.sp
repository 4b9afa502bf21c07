// A bad bonus carrier: a warm magenta-amber smoulder.
glow {
  offset 0.0
  length 1.0
  cycles 0.0
  particle_count 6
  emit_position 2
  scale (0.9, 1.1)
  initial_rotation (0.0, 360.0)
  color ((1.0, 0.3, 0.6, 0.0), (1.0, 0.35, 0.5, 0.18), (1.0, 0.5, 0.2, 0.0))
  material_id 1
  texture_id "particle/glow"
}
embers {
  offset 0.0
  length 0.7
  cycles 0.0
  particle_count 6
  emit_position 1
  p1 (0.6, 0.5, 0.0)
  emit_params (0.0, 180.0, 0.0, 360.0)
  emit_velocity 0
  v0 (-0.1, 0.3, -0.1)
  v1 (0.1, 0.7, 0.1)
  scale (0.08, 0.03)
  color ((1.0, 0.7, 0.3, 0.0), (1.0, 0.5, 0.2, 1.0), (1.0, 0.2, 0.5, 0.0))
  color_mid_k 0.2
  material_id 1
  texture_id "particle/spark"
}
