// Two layers and a disabled one.
core {
  length 0.5
  particle_count 12
  texture_id "spark"
}
glow {
  texture_id "dot"
}
_off {
  particle_count 99
}
