// A torch in the surroundings: a steady flame with embers and a glow.
flame {
  offset 0.0
  length 0.7
  cycles 0.0
  particle_count 16
  emit_position 0
  p0 (-0.15, 0.0, -0.15)
  p1 (0.15, 0.1, 0.15)
  emit_velocity 0
  v0 (-0.15, 1.0, -0.15)
  v1 (0.15, 1.6, 0.15)
  initial_rotation (0.0, 360.0)
  rotation (0.0, 40.0)
  scale (0.35, 0.1)
  texture (0, 7)
  frame_cells (4.0, 2.0)
  frames 8
  color ((1.0, 0.85, 0.5, 0.8), (1.0, 0.5, 0.15, 0.6), (0.6, 0.15, 0.3, 0.0))
  color_mid_k 0.4
  material_id 1
  texture_id "particle/fire"
}
embers {
  offset 0.0
  length 1.4
  cycles 0.0
  particle_count 6
  emit_position 0
  p0 (-0.1, 0.2, -0.1)
  p1 (0.1, 0.4, 0.1)
  emit_velocity 0
  v0 (-0.4, 1.5, -0.4)
  v1 (0.4, 2.5, 0.4)
  speed (1.2, 0.6)
  scale (0.05, 0.02)
  color ((1.0, 0.9, 0.5, 1.0), (1.0, 0.5, 0.1, 0.9), (0.8, 0.2, 0.2, 0.0))
  material_id 1
  texture_id "particle/spark"
}
glow {
  offset 0.0
  length 1.5
  cycles 0.0
  particle_count 5
  emit_position 2
  p0 (0.0, 0.35, 0.0)
  scale (1.1, 1.2)
  color ((1.0, 0.55, 0.2, 0.0), (1.0, 0.5, 0.2, 0.1), (1.0, 0.4, 0.2, 0.0))
  material_id 1
  texture_id "particle/glow"
}
