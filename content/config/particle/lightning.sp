// A lightning strike: a flickering bolt from above, the flash where it lands
// and a ring of light on the bricks.
bolt {
  offset 0.0
  length 0.12
  cycles 4.0
  particle_count 1
  emit_period 0.0
  emit_position 2
  p0 (0.0, 4.5, 0.0)
  initial_scale (0.0, 0.0)
  scale (4.5, 4.5)
  aspect (0.25, 0.25)
  texture (0, 3)
  frame_cells (4.0, 1.0)
  frames 4
  color ((0.9, 0.95, 1.0, 1.0), (0.7, 0.8, 1.0, 1.0), (0.6, 0.6, 1.0, 0.0))
  color_mid_k 0.6
  material_id 1
  texture_id "particle/lightning"
}
flash {
  offset 0.0
  length 0.5
  particle_count 1
  emit_period 0.0
  emit_position 2
  p0 (0.0, 0.6, 0.0)
  scale (1.5, 3.5)
  color ((1.0, 1.0, 1.0, 1.0), (0.6, 0.7, 1.0, 0.5), (0.5, 0.4, 1.0, 0.0))
  color_mid_k 0.25
  material_id 1
  texture_id "particle/flare"
}
ring {
  offset 0.0
  length 0.45
  particle_count 1
  emit_period 0.0
  emit_position 2
  p0 (0.0, 0.1, 0.0)
  scale (0.5, 3.0)
  orient_type 2
  color ((0.8, 0.9, 1.0, 1.0), (0.5, 0.6, 1.0, 0.5), (0.6, 0.3, 1.0, 0.0))
  material_id 1
  texture_id "particle/ring"
}
sparks {
  offset 0.0
  length 0.5
  particle_count 20
  emit_period 0.0
  emit_position 2
  p0 (0.0, 0.3, 0.0)
  emit_velocity 0
  v0 (-3.0, 0.5, -3.0)
  v1 (3.0, 3.0, 3.0)
  a0 (0.0, -4.0, 0.0)
  scale (0.1, 0.02)
  color ((1.0, 1.0, 1.0, 1.0), (0.7, 0.8, 1.0, 1.0), (0.6, 0.4, 1.0, 0.0))
  material_id 1
  texture_id "particle/spark"
}
