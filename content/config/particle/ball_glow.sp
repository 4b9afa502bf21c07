// The ball's soft cyan aura and a few motes circling it; subtle, so the
// chrome stays readable.
aura {
  offset 0.0
  length 0.8
  cycles 0.0
  particle_count 6
  emit_position 2
  scale (0.8, 1.0)
  initial_rotation (0.0, 360.0)
  rotation (0.0, 45.0)
  color ((0.3, 0.85, 1.0, 0.0), (0.3, 0.85, 1.0, 0.14), (0.3, 0.7, 1.0, 0.0))
  material_id 1
  texture_id "particle/glow"
  initial_scale (0.0, 0.0)
}
motes {
  offset 0.0
  length 0.9
  cycles 0.0
  particle_count 8
  emit_position 0
  p0 (0.0, 0.0, 0.5)
  p1 (360.0, 0.0, 0.65)
  emit_velocity 0
  v0 (120.0, 240.0, 0.0)
  v1 (240.0, 480.0, 0.0)
  move_type 1
  scale (0.1, 0.04)
  color ((0.6, 1.0, 1.0, 0.0), (0.5, 0.95, 1.0, 0.8), (0.3, 0.7, 1.0, 0.0))
  color_mid_k 0.3
  material_id 1
  texture_id "particle/soft_dot"
  initial_scale (0.0, 0.0)
}
