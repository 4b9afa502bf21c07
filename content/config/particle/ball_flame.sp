// The explosive ball burns: flames licking upwards and embers.
flames {
  offset 0.0
  length 0.45
  cycles 0.0
  particle_count 12
  emit_position 1
  p1 (0.35, 0.3, 0.0)
  emit_params (0.0, 180.0, 0.0, 360.0)
  emit_velocity 0
  v0 (-0.2, 0.6, -0.2)
  v1 (0.2, 1.2, 0.2)
  initial_rotation (0.0, 360.0)
  scale (0.55, 0.25)
  texture (1, 6)
  frame_cells (4.0, 2.0)
  frames 8
  color ((1.0, 0.9, 0.5, 0.9), (1.0, 0.5, 0.1, 0.7), (0.8, 0.15, 0.1, 0.0))
  color_mid_k 0.4
  material_id 1
  texture_id "particle/fire"
  initial_scale (0.0, 0.0)
}
embers {
  offset 0.0
  length 0.6
  cycles 0.0
  particle_count 6
  emit_position 1
  p1 (0.4, 0.5, 0.0)
  emit_params (0.0, 180.0, 0.0, 360.0)
  emit_velocity 0
  v0 (-0.4, 0.8, -0.4)
  v1 (0.4, 1.6, 0.4)
  scale (0.12, 0.04)
  color ((1.0, 0.9, 0.5, 1.0), (1.0, 0.5, 0.1, 0.9), (0.8, 0.2, 0.1, 0.0))
  material_id 1
  texture_id "particle/spark"
  initial_scale (0.0, 0.0)
}
