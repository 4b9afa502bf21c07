technique needs_stage_nine { pass p { ColorOp[9] = Disable; } }
