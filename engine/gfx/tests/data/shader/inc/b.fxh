float from_b = 2;
