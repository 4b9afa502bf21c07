// Every text the player sees, by key. Values are texts in double quotes;
// a text used with arguments is a printf-style format (%s text, %d whole
// number, %f number with a fraction, %% a percent sign).

window_title "Zentavik"

err_cannot_create_direct3d9 "The graphics system could not be started. Please check that your graphics driver supports OpenGL 3.3."
err_cannot_create_main_window "The game window could not be created."
err_cannot_create_direct3ddevice "The graphics device could not be created. Please update your graphics driver or try the -window switch."

// Achievements
adlg_msg1 "Achievement unlocked!"
adlg_msg2 "A new trophy for your shelf"
adlg_msg_no_ach "No trophies yet. Play on to earn your first!"
ach_score_50k "50 000 Points"
ach_level_20 "Level 20"
ach_score_125k "125 000 Points"
ach_level_40 "Level 40"
ach_score_200k "200 000 Points"
ach_level_60 "Level 60"
ach_level_80 "Level 80"
ach_blobs_80 "Blob Hunter"
ach_blobs_90 "Blob Catcher"
ach_blobs_all "Blob Master"
ach_bonus_all "Bonus Collector"
ach_three_clean "Three Clean Levels"
ach_five_clean "Five Clean Levels"
ach_ten_lives "Ten Lives"
