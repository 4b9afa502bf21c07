// Amber sparks thrown out of a breaking brick, falling as they cool.
sparks {
  offset 0.0
  length 0.7
  particle_count 28
  emit_period 0.0
  emit_position 1
  p0 (0.0, 0.5, 0.0)
  p1 (0.6, 0.3, 0.0)
  emit_params (20.0, 160.0, 0.0, 360.0)
  emit_velocity 1
  v1 (2.5, 5.0, 0.0)
  a0 (0.0, -5.0, 0.0)
  speed (1.4, 0.6)
  initial_scale (0.0, 0.08)
  scale (0.35, 0.08)
  color ((1.0, 0.95, 0.7, 1.0), (1.0, 0.65, 0.2, 1.0), (0.9, 0.25, 0.4, 0.0))
  color_mid_k 0.35
  material_id 1
  texture_id "particle/spark"
}
