// A rocket: its exhaust flame and the smoke streaming back from it.
flame {
  offset 0.0
  length 0.25
  cycles 0.0
  particle_count 8
  emit_position 2
  p0 (0.0, 0.0, -0.3)
  emit_velocity 0
  v0 (-0.1, -0.05, -0.9)
  v1 (0.1, 0.05, -0.6)
  initial_rotation (0.0, 360.0)
  scale (0.35, 0.1)
  texture (0, 5)
  frame_cells (4.0, 2.0)
  frames 8
  color ((1.0, 1.0, 0.8, 1.0), (1.0, 0.6, 0.2, 0.8), (0.8, 0.2, 0.1, 0.0))
  color_mid_k 0.3
  material_id 1
  texture_id "particle/fire"
}
smoke {
  offset 0.0
  length 0.8
  cycles 0.0
  particle_count 12
  emit_position 2
  p0 (0.0, 0.0, -0.4)
  emit_velocity 0
  v0 (-0.3, 0.2, -3.0)
  v1 (0.3, 0.6, -2.0)
  speed (1.0, 0.3)
  initial_rotation (0.0, 360.0)
  rotation (0.0, 90.0)
  scale (0.15, 0.6)
  texture (0, 3)
  frame_cells (2.0, 2.0)
  frames 4
  color ((0.7, 0.65, 0.7, 0.0), (0.6, 0.55, 0.65, 0.4), (0.4, 0.38, 0.5, 0.0))
  color_mid_k 0.15
  texture_id "particle/smoke"
}
