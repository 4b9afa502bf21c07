title "a"
count 5
