// Cameras. game_camera follows the bat: eye and target slide from c0/t0
// (bat at the left end of its rail) to c1/t1 (right end). fixed_camera is
// the same with both ends equal. fov in degrees; zdist is (near, far).
// The menu cameras fly a loop of keys: (time, eye x y z, target x y z,
// roll in degrees); the first key is at 0 and the last closes the loop.

game_camera {
  fov 50
  zdist (1.0, 300.0)
  c0 (-2.5, 21.0, -10.5)
  c1 (2.5, 21.0, -10.5)
  t0 (-1.0, 0.0, 14.0)
  t1 (1.0, 0.0, 14.0)
  yaw (0, 0)
}

fixed_camera {
  fov 50
  zdist (1.0, 300.0)
  c0 (0.0, 32.0, -6.0)
  c1 (0.0, 32.0, -6.0)
  t0 (0.0, 0.0, 14.0)
  t1 (0.0, 0.0, 14.0)
}

menu_camera {
  fov 45
  znear 1.0
  zfar 300.0
  path (
    (0,  -14, 12, -8,   0, 0, 16,  0),
    (10,  0, 18, -14,   0, 0, 14,  -4),
    (20,  14, 12, -8,   0, 0, 16,  0),
    (30,  0, 9, 34,     0, 0, 12,  4),
    (40, -14, 12, -8,   0, 0, 16,  0)
  )
}

game_complete_camera {
  fov 40
  znear 1.0
  zfar 300.0
  path (
    (0,     0, 6.0, -15,     0, 3.6, 0,  0),
    (8,  10.5, 7.0, -10.5,   0, 3.8, 0,  3),
    (16,   14, 4.8, 5,       0, 3.4, 0,  0),
    (24, -10.5, 7.0, 10.5,   0, 3.8, 0, -3),
    (32,  -14, 4.8, -5,      0, 3.4, 0,  0),
    (40,    0, 6.0, -15,     0, 3.6, 0,  0)
  )
}
