color 0x80FF0000
rect (10.7, 20, 30, 40)
effect_orient (0, 0, 1, 0)
magnet { speed 1.5 radius 2 }
