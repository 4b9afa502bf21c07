// Metal gives a shower of white-yellow sparks and a hot flash.
sparks {
  offset 0.0
  length 0.8
  particle_count 44
  emit_period 0.0
  emit_position 1
  p0 (0.0, 0.5, 0.0)
  p1 (0.4, 0.5, 0.0)
  emit_params (10.0, 170.0, 0.0, 360.0)
  emit_velocity 1
  v1 (3.0, 7.0, 0.0)
  a0 (0.0, -9.0, 0.0)
  speed (1.5, 0.5)
  initial_scale (0.0, 0.05)
  scale (0.3, 0.06)
  color ((1.0, 1.0, 0.9, 1.0), (1.0, 0.85, 0.4, 1.0), (1.0, 0.4, 0.1, 0.0))
  color_mid_k 0.4
  material_id 1
  texture_id "particle/spark"
}
flash {
  offset 0.0
  length 0.15
  particle_count 1
  emit_period 0.0
  emit_position 2
  p0 (0.0, 0.5, 0.0)
  initial_rotation (0.0, 90.0)
  scale (1.0, 2.4)
  color ((1.0, 1.0, 0.9, 1.0), (1.0, 0.9, 0.6, 0.6), (1.0, 0.6, 0.3, 0.0))
  color_mid_k 0.3
  material_id 1
  texture_id "particle/flare"
}
