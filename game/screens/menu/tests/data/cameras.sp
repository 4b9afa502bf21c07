// A loop that ends where it began in time: it cannot be timed.
last_at_zero { path ((0, 0,10,0, 0,0,5, 0), (0, 4,10,0, 0,0,5, 0)) }
good { fov 30 path ((0, 0,10,0, 0,0,5, 0), (4, 4,10,0, 0,0,5, 0)) }
