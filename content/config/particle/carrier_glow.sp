// A good bonus carrier: cool cyan glow with sparkles around the gem.
glow {
  offset 0.0
  length 1.0
  cycles 0.0
  particle_count 6
  emit_position 2
  scale (0.9, 1.1)
  initial_rotation (0.0, 360.0)
  color ((0.2, 0.9, 0.9, 0.0), (0.25, 0.9, 1.0, 0.18), (0.2, 0.7, 1.0, 0.0))
  material_id 1
  texture_id "particle/glow"
}
sparkles {
  offset 0.0
  length 0.8
  cycles 0.0
  particle_count 6
  emit_position 1
  p1 (0.8, 0.6, 0.0)
  emit_params (0.0, 180.0, 0.0, 360.0)
  emit_velocity 0
  v0 (0.0, 0.2, 0.0)
  v1 (0.0, 0.5, 0.0)
  scale (0.0, 0.0)
  initial_scale (0.1, 0.2)
  rotation (0.0, 90.0)
  color ((0.6, 1.0, 1.0, 0.0), (0.7, 1.0, 1.0, 1.0), (0.4, 0.8, 1.0, 0.0))
  material_id 1
  texture_id "particle/sparkle"
}
