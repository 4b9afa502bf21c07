// A minigun round: a small amber tracer.
tracer {
  offset 0.0
  length 0.15
  cycles 0.0
  particle_count 5
  emit_position 2
  scale (0.42, 0.42)
  aspect (0.3, 0.3)
  orient_type 2
  color ((1.0, 0.9, 0.5, 1.0), (1.0, 0.8, 0.4, 1.0), (1.0, 0.7, 0.3, 1.0))
  material_id 1
  texture_id "particle/glow"
  initial_scale (0.0, 0.0)
}
core {
  offset 0.0
  length 0.15
  cycles 0.0
  particle_count 4
  emit_position 2
  scale (0.14, 0.14)
  color ((1.0, 1.0, 0.9, 0.5), (1.0, 1.0, 0.9, 0.5), (1.0, 1.0, 0.9, 0.5))
  material_id 1
  texture_id "particle/soft_dot"
  initial_scale (0.0, 0.0)
}
