// A little dust that rises and thins after a stone brick goes.
puffs {
  offset 0.0
  length 1.1
  particle_count 6
  emit_period 0.0
  emit_position 0
  p0 (-0.8, 0.2, -0.4)
  p1 (0.8, 0.8, 0.4)
  emit_velocity 0
  v0 (-0.6, 0.6, -0.4)
  v1 (0.6, 1.4, 0.4)
  speed (1.5, 0.4)
  initial_rotation (0.0, 360.0)
  rotation (0.0, 40.0)
  initial_scale (0.0, 0.2)
  scale (0.5, 1.3)
  color ((0.55, 0.5, 0.6, 0.0), (0.5, 0.45, 0.55, 0.45), (0.35, 0.32, 0.42, 0.0))
  color_mid_k 0.2
  texture (0, 3)
  frame_cells (2.0, 2.0)
  frames 4
  texture_id "particle/smoke"
}
