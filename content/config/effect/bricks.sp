// Bricks breaking and being hit. Parts draw in the order of their names:
// smoke first, so the additive light stays on top.
default {
  particle_a { }
}
brick_burst {
  particle_a_smoke { system "brick_smoke" }
  particle_b_debris { system "brick_debris" }
  particle_c_flash { system "brick_flash" }
}
brick_shatter {
  particle_a_shards { system "glass_shards" }
}
brick_sparks {
  particle_a_sparks { system "metal_sparks" }
  particle_b_flash { system "brick_flash" }
}
brick_hit {
  particle_a { system "brick_hit" }
}
// An explosive ball's blast reaching a neighbouring brick.
expl_hit {
  particle_a_fire { system "fireball" }
  particle_b_flash { system "brick_flash" }
}
