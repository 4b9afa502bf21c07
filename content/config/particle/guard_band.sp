// The guard band: a shimmering line of light across the field behind the
// bat, flat on the floor.
band {
  offset 0.0
  length 0.6
  cycles 0.0
  particle_count 90
  emit_position 3
  p0 (-10.0, 0.05, 0.0)
  p1 (10.0, 0.05, 0.0)
  scale (0.35, 0.45)
  aspect (1.6, 1.6)
  orient_type 2
  color ((0.2, 0.9, 1.0, 0.0), (0.3, 0.9, 1.0, 0.55), (0.2, 0.6, 1.0, 0.0))
  material_id 1
  texture_id "particle/glow"
}
sparks {
  offset 0.0
  length 0.8
  cycles 0.0
  particle_count 24
  emit_position 3
  p0 (-10.0, 0.05, 0.0)
  p1 (10.0, 0.05, 0.0)
  emit_velocity 0
  v0 (-0.1, 0.3, -0.1)
  v1 (0.1, 0.9, 0.1)
  scale (0.1, 0.03)
  color ((0.6, 1.0, 1.0, 0.0), (0.6, 1.0, 1.0, 1.0), (0.3, 0.8, 1.0, 0.0))
  color_mid_k 0.2
  material_id 1
  texture_id "particle/spark"
}
