a (1) b = 5
x { a { } b } c 1
speed b 5
