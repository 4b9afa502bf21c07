// The frozen bat: frost crystals drifting off it in a pale icy haze.
haze {
  offset 0.0
  length 1.0
  cycles 0.0
  particle_count 6
  emit_position 0
  p0 (-1.2, -0.1, -0.2)
  p1 (1.2, 0.2, 0.2)
  initial_rotation (0.0, 360.0)
  rotation (0.0, 30.0)
  scale (0.6, 0.9)
  texture (0, 3)
  frame_cells (2.0, 2.0)
  frames 4
  color ((0.7, 0.9, 1.0, 0.0), (0.75, 0.9, 1.0, 0.35), (0.6, 0.8, 1.0, 0.0))
  material_id 10
  texture_id "particle/smoke"
}
crystals {
  offset 0.0
  length 1.2
  cycles 0.0
  particle_count 14
  emit_position 0
  p0 (-1.3, 0.0, -0.3)
  p1 (1.3, 0.3, 0.3)
  emit_velocity 0
  v0 (-0.2, 0.3, -0.2)
  v1 (0.2, 0.8, 0.2)
  initial_rotation (0.0, 360.0)
  rotation (0.0, 120.0)
  scale (0.0, 0.0)
  initial_scale (0.15, 0.3)
  color ((0.8, 1.0, 1.0, 0.0), (0.85, 1.0, 1.0, 1.0), (0.6, 0.9, 1.0, 0.0))
  color_mid_k 0.25
  material_id 1
  texture_id "particle/sparkle"
}
