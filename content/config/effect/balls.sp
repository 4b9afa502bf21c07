// What follows a ball, and its arrival and loss.
ball_trail {
  particle_a { system "ball_glow" }
}
ball_flame {
  particle_a { system "ball_flame" }
}
ball_drip {
  particle_a { system "ball_drip" }
}
ball_lost {
  particle_a { system "ball_lost" }
}
ball_new {
  particle_a { system "ball_new" }
}
