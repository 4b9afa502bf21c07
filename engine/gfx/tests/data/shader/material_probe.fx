// Parameters of every kind a material sets, read back by the material test.
float scale = 0;
float4 tint = {0, 0, 0, 0};
float4 axis = {0, 0, 0, 0};
int count = 0;
bool from_text = false;
bool from_yes = true;
bool from_half = true;
bool from_int = false;
texture textures;
textureCUBE cube_tex_env;
technique t { pass p { CullMode = None; } }
