// A laser shot: a thin cyan streak lying along the field, with a hot core.
beam {
  offset 0.0
  length 0.2
  cycles 0.0
  particle_count 6
  emit_position 2
  scale (0.9, 0.9)
  aspect (0.18, 0.18)
  orient_type 2
  color ((0.5, 1.0, 1.0, 0.45), (0.4, 1.0, 1.0, 0.45), (0.3, 0.8, 1.0, 0.45))
  material_id 1
  texture_id "particle/glow"
}
core {
  offset 0.0
  length 0.2
  cycles 0.0
  particle_count 4
  emit_position 2
  scale (0.6, 0.6)
  color ((1.0, 1.0, 1.0, 0.5), (0.8, 1.0, 1.0, 0.5), (0.7, 1.0, 1.0, 0.5))
  material_id 1
  texture_id "particle/flare"
  initial_scale (0.0, 0.0)
}
