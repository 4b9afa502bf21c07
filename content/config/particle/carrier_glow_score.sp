// A score blob: a white-gold twinkle.
glow {
  offset 0.0
  length 0.8
  cycles 0.0
  particle_count 5
  emit_position 2
  scale (0.7, 0.9)
  color ((1.0, 0.9, 0.5, 0.0), (1.0, 0.9, 0.6, 0.2), (1.0, 0.8, 0.4, 0.0))
  material_id 1
  texture_id "particle/glow"
}
twinkle {
  offset 0.0
  length 0.6
  cycles 0.0
  particle_count 4
  emit_position 0
  p0 (-0.5, -0.3, -0.5)
  p1 (0.5, 0.5, 0.5)
  scale (0.0, 0.0)
  initial_scale (0.12, 0.25)
  rotation (0.0, 45.0)
  color ((1.0, 1.0, 0.8, 0.0), (1.0, 0.95, 0.7, 1.0), (1.0, 0.8, 0.4, 0.0))
  material_id 1
  texture_id "particle/sparkle"
}
