// Slow twinkles in the air around the arena.
twinkles {
  offset 0.0
  length 2.5
  cycles 0.0
  particle_count 20
  emit_position 0
  p0 (-4.0, -1.0, -4.0)
  p1 (4.0, 3.0, 4.0)
  emit_velocity 0
  v0 (-0.2, 0.1, -0.2)
  v1 (0.2, 0.5, 0.2)
  initial_rotation (0.0, 360.0)
  rotation (0.0, 60.0)
  scale (0.0, 0.0)
  initial_scale (0.08, 0.2)
  color ((0.7, 0.8, 1.0, 0.0), (0.8, 0.9, 1.0, 0.9), (0.8, 0.6, 1.0, 0.0))
  material_id 1
  texture_id "particle/sparkle"
}
motes {
  offset 0.0
  length 4.0
  cycles 0.0
  particle_count 14
  emit_position 0
  p0 (-5.0, -1.0, -5.0)
  p1 (5.0, 4.0, 5.0)
  emit_velocity 0
  v0 (-0.3, 0.2, -0.3)
  v1 (0.3, 0.8, 0.3)
  scale (0.12, 0.12)
  color ((0.5, 0.7, 1.0, 0.0), (0.6, 0.8, 1.0, 0.5), (0.7, 0.5, 1.0, 0.0))
  material_id 1
  texture_id "particle/soft_dot"
  initial_scale (0.0, 0.0)
}
