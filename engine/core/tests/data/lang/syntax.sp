title "a"
broken = "b"
