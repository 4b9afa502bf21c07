// texts
window_title "Zentavik"
score "%s has %d points"
ratio "%.1f%%"
