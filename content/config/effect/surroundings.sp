// Effects placed by the levels' surroundings; drawn with the scene.
torch {
  particle_a { system "torch" layer 1 }
}
sparkles {
  particle_a { system "sparkles" layer 1 }
}
