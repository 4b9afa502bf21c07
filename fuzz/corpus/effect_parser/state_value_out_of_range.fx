// 2-D drawing of the GUI, the quad batch and the start pictures. Positions
// arrive in screen pixels; screen_params turns them into clip space
// (x * as D3D9 expects.

float4 screen_params : register(c0);
float4 g_color0 = {1, 1, 1, 1};
float z_value = 1.0;
texture tex_0;

sampler2D s_tex0 = sampler_state {
  Texture = <tex_0>;
  MinFilter = Linear;
  MagFilter =9999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999 Linear;
  MipFilter = None;
  AddressU = Clamp;
  AddressV = Clamp;
};

glsl {
  ve// Quad batch vertices: pixel p#if ((((((((((((((((((((((((((((((((((((((((((((((((;(((((((((((((((((((((((((((((((((((((((((((((ms.w, z, 1.0);
  }
}

// Quad batch verticew: pixel p#if ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((ms.w, z, 1.0);
  }
}

// Qu4 screen_params : reg(((((((((((((((((((o(