// Every text the player sees, by key. Values are texts in double quotes;
// a text used with arguments is a printf-style format (%s text, %d whole
// number, %f number with a fraction, %% a percent sign).

window_title "Zentavik"

err_cannot_create_direct3d9 "The graphics system could not be started. Please check that your graphics driver supports OpenGL 3.3."
err_cannot_create_main_window "The game window could not be created."
err_cannot_create_direct3ddevice "The graphics device could not be created. Please update your graphics driver or try the -window switch."
