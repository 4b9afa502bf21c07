// A hit that does not break the brick: a quick spit of sparks.
sparks {
  offset 0.0
  length 0.35
  particle_count 10
  emit_period 0.0
  emit_position 1
  p0 (0.0, 0.5, 0.0)
  p1 (0.3, 0.5, 0.0)
  emit_params (30.0, 150.0, 0.0, 360.0)
  emit_velocity 1
  v1 (1.0, 2.5, 0.0)
  a0 (0.0, -2.0, 0.0)
  scale (0.35, 0.1)
  color ((1.0, 1.0, 0.9, 1.0), (1.0, 0.8, 0.4, 0.9), (1.0, 0.5, 0.2, 0.0))
  material_id 1
  texture_id "particle/spark"
  initial_scale (0.0, 0.0)
}
flash {
  offset 0.0
  length 0.12
  particle_count 1
  emit_period 0.0
  emit_position 2
  p0 (0.0, 0.5, 0.0)
  scale (0.8, 1.6)
  color ((1.0, 1.0, 1.0, 0.8), (1.0, 0.9, 0.7, 0.4), (1.0, 0.7, 0.4, 0.0))
  material_id 1
  texture_id "particle/glow"
  initial_scale (0.0, 0.0)
}
