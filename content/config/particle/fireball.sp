// The blast of an explosive ball: burning balls of fire that swell and
// burn out, with embers.
fire {
  offset 0.0
  length 0.6
  particle_count 7
  emit_period 0.0
  emit_position 0
  p0 (-0.6, 0.2, -0.6)
  p1 (0.6, 1.0, 0.6)
  emit_velocity 1
  v1 (0.4, 1.0, 0.0)
  a0 (0.0, 1.0, 0.0)
  initial_rotation (0.0, 360.0)
  rotation (0.0, 60.0)
  initial_scale (0.0, 0.4)
  scale (0.7, 1.7)
  texture (0, 7)
  frame_cells (4.0, 2.0)
  frames 8
  color ((1.0, 0.95, 0.8, 1.0), (1.0, 0.6, 0.25, 0.85), (0.7, 0.2, 0.3, 0.0))
  color_mid_k 0.35
  material_id 1
  texture_id "particle/fire"
}
embers {
  offset 0.0
  length 0.9
  particle_count 18
  emit_period 0.0
  emit_position 1
  p0 (0.0, 0.5, 0.0)
  p1 (0.5, 0.2, 0.0)
  emit_params (0.0, 150.0, 0.0, 360.0)
  emit_velocity 1
  v1 (2.0, 4.0, 0.0)
  a0 (0.0, -3.0, 0.0)
  speed (1.3, 0.5)
  scale (0.12, 0.03)
  color ((1.0, 0.9, 0.5, 1.0), (1.0, 0.5, 0.15, 1.0), (0.8, 0.2, 0.2, 0.0))
  material_id 1
  texture_id "particle/spark"
}
