// The white-hot flash and the shock ring of a brick breaking.
flash {
  offset 0.0
  length 0.22
  particle_count 1
  emit_period 0.0
  emit_position 2
  p0 (0.0, 0.5, 0.0)
  scale (1.2, 3.2)
  color ((1.0, 1.0, 0.95, 1.0), (1.0, 0.8, 0.5, 0.6), (1.0, 0.5, 0.2, 0.0))
  color_mid_k 0.3
  material_id 1
  texture_id "particle/glow"
}
ring {
  offset 0.0
  length 0.35
  particle_count 1
  emit_period 0.0
  emit_position 2
  p0 (0.0, 0.1, 0.0)
  scale (0.4, 3.0)
  orient_type 2
  color ((1.0, 0.8, 0.5, 0.9), (1.0, 0.55, 0.25, 0.45), (0.9, 0.3, 0.5, 0.0))
  color_mid_k 0.4
  material_id 1
  texture_id "particle/ring"
}
