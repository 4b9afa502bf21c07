// Glass and crystal bricks burst into tumbling, glinting shards.
shards {
  offset 0.0
  length 0.9
  particle_count 22
  emit_period 0.0
  emit_position 0
  p0 (-0.9, 0.1, -0.4)
  p1 (0.9, 0.9, 0.4)
  emit_velocity 1
  v1 (2.0, 4.5, 0.0)
  a0 (0.0, -6.0, 0.0)
  initial_rotation (0.0, 360.0)
  rotation (0.0, 540.0)
  initial_scale (0.0, 0.12)
  scale (0.22, 0.16)
  aspect (0.7, 0.7)
  color ((0.85, 1.0, 1.0, 1.0), (0.6, 0.9, 1.0, 0.9), (0.5, 0.6, 1.0, 0.0))
  color_mid_k 0.6
  material_id 1
  texture_id "particle/shard"
}
glints {
  offset 0.0
  length 0.6
  particle_count 10
  emit_period 0.0
  emit_position 0
  p0 (-1.0, 0.0, -0.5)
  p1 (1.0, 1.0, 0.5)
  emit_velocity 1
  v1 (0.5, 1.5, 0.0)
  initial_scale (0.0, 0.15)
  scale (0.35, 0.05)
  rotation (0.0, 90.0)
  color ((1.0, 1.0, 1.0, 1.0), (0.7, 1.0, 1.0, 0.8), (0.6, 0.8, 1.0, 0.0))
  material_id 1
  texture_id "particle/sparkle"
}
flash {
  offset 0.0
  length 0.2
  particle_count 1
  emit_period 0.0
  emit_position 2
  p0 (0.0, 0.5, 0.0)
  scale (1.0, 2.6)
  color ((0.9, 1.0, 1.0, 0.9), (0.5, 0.9, 1.0, 0.4), (0.4, 0.6, 1.0, 0.0))
  color_mid_k 0.3
  material_id 1
  texture_id "particle/glow"
}
