// A lost ball collapses: magenta sparks pulled in, then a dying flash.
implode {
  offset 0.0
  length 0.5
  particle_count 24
  emit_period 0.0
  emit_position 1
  p1 (1.6, 0.8, 0.0)
  emit_params (0.0, 180.0, 0.0, 360.0)
  emit_velocity 2
  v1 (1.2, 1.6, 0.0)
  speed (0.6, 1.4)
  scale (0.08, 0.16)
  color ((1.0, 0.4, 0.8, 0.0), (1.0, 0.35, 0.7, 1.0), (1.0, 0.8, 0.9, 0.0))
  color_mid_k 0.3
  material_id 1
  texture_id "particle/spark"
}
flash {
  offset 0.0
  length 0.6
  particle_count 1
  emit_period 0.0
  emit_position 2
  scale (1.4, 0.1)
  color ((1.0, 0.3, 0.7, 0.0), (1.0, 0.4, 0.8, 0.9), (0.6, 0.2, 1.0, 0.0))
  color_mid_k 0.7
  material_id 1
  texture_id "particle/flare"
}
