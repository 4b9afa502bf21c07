// A new ball arrives: cyan light gathers and rings outwards.
gather {
  offset 0.0
  length 0.6
  particle_count 20
  emit_period 0.0
  emit_position 1
  p1 (1.4, 0.7, 0.0)
  emit_params (0.0, 180.0, 0.0, 360.0)
  emit_velocity 2
  v1 (1.0, 1.4, 0.0)
  speed (0.4, 1.6)
  scale (0.18, 0.08)
  color ((0.4, 1.0, 1.0, 0.0), (0.5, 1.0, 1.0, 1.0), (1.0, 1.0, 1.0, 0.0))
  color_mid_k 0.3
  material_id 1
  texture_id "particle/soft_dot"
  initial_scale (0.0, 0.0)
}
ring {
  offset 0.0
  length 0.45
  particle_count 1
  emit_period 0.0
  emit_position 2
  scale (0.3, 2.0)
  orient_type 2
  color ((0.7, 1.0, 1.0, 1.0), (0.3, 0.9, 1.0, 0.5), (0.2, 0.6, 1.0, 0.0))
  material_id 1
  texture_id "particle/ring"
  initial_scale (0.0, 0.0)
}
flash {
  offset 0.0
  length 0.35
  particle_count 1
  emit_period 0.0
  emit_position 2
  scale (0.3, 1.6)
  color ((1.0, 1.0, 1.0, 1.0), (0.5, 1.0, 1.0, 0.6), (0.3, 0.8, 1.0, 0.0))
  material_id 1
  texture_id "particle/glow"
  initial_scale (0.0, 0.0)
}
