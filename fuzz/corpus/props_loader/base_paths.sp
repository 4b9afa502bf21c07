base { x 1 y 2 }
d : base { y 3 }
g { h { i 0xFF0000FF } }
j : g/h { }
