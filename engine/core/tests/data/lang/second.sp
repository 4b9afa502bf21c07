other "x"
