a 1 b 2.5 c "x" d (1, 2) e { f 3 }
