// A small soft flash: what an effect part shows when it names no file.
flash {
  offset 0.0
  length 0.35
  particle_count 1
  emit_period 0.0
  emit_position 2
  scale (0.8, 2.0)
  color ((1.0, 0.95, 0.8, 0.9), (1.0, 0.8, 0.5, 0.5), (1.0, 0.6, 0.3, 0.0))
  material_id 1
  texture_id "particle/glow"
  initial_scale (0.0, 0.0)
}
motes {
  offset 0.0
  length 0.6
  particle_count 10
  emit_period 0.0
  emit_position 1
  p1 (0.3, 0.0, 0.0)
  emit_params (0.0, 180.0, 0.0, 360.0)
  emit_velocity 1
  v1 (1.0, 2.0, 0.0)
  scale (0.18, 0.06)
  color ((1.0, 0.9, 0.7, 1.0), (1.0, 0.7, 0.4, 0.8), (1.0, 0.5, 0.2, 0.0))
  material_id 1
  texture_id "particle/soft_dot"
  initial_scale (0.0, 0.0)
}
