#define N 4
#if N > 2 && !defined(NOTHING)
shared float4x4 bones[N];
#else
float unused;
#endif
int pick = 1;
texture t0;
samplerCUBE env = sampler_state { Texture = <t0>; MinFilter = Point; };
vertex_shader v { void main() { gl_Position = bones[0] * krel_in_position; } }
technique a { pass p { SrcBlend = select(<pick>, One, SrcAlpha | Zero); VertexShader = select(<pick>, v, null); } }
