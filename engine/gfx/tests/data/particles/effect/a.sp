hit {
  particle_sparks { system "sparks" layer 1 }
  particle_glow { system "missing" }
  other { system "sparks" }
}
twice {
  particle_a { system "sparks" }
}
_hidden {
}
