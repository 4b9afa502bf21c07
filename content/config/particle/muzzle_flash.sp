// The flash at the bat as a weapon fires.
flash {
  offset 0.0
  length 0.12
  particle_count 1
  emit_period 0.0
  emit_position 2
  initial_rotation (0.0, 90.0)
  scale (0.3, 0.9)
  color ((1.0, 1.0, 1.0, 1.0), (0.7, 1.0, 1.0, 0.6), (0.4, 0.8, 1.0, 0.0))
  material_id 1
  texture_id "particle/flare"
}
sparks {
  offset 0.0
  length 0.25
  particle_count 8
  emit_period 0.0
  emit_position 2
  emit_velocity 0
  v0 (-0.8, 0.2, 0.6)
  v1 (0.8, 0.8, 1.6)
  scale (0.08, 0.02)
  color ((1.0, 1.0, 0.9, 1.0), (0.7, 1.0, 1.0, 0.8), (0.4, 0.8, 1.0, 0.0))
  material_id 1
  texture_id "particle/spark"
}
