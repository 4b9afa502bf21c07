// The pictures before the loading screen, in the order of the table names:
// the studio's logo, then the game's title. Escape fades the current one
// out. Both pictures end in the night colour at their edges, so the stage
// clears to that colour and fades through it.
a_studio {
  background_color 0xFF080718
  fade_color 0xFF080718
  fadein_len 1.0
  show_len 2.5
  fadeout_len 0.8
  position (0, 0)
  size (1024, 768)
  texture "logo/quorin"
}
b_title {
  background_color 0xFF080718
  fade_color 0xFF080718
  fadein_len 1.2
  show_len 3.5
  fadeout_len 1.0
  position (0, 0)
  size (1024, 768)
  texture "logo/title"
}
