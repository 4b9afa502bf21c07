#pragma once
// D3DX 9 as the engine uses it: math, textures, meshes, skinning and
// animation, effects.
#include "port/d3d9.h"
#include "port/d3dx9math.h"
#include "port/d3dx9core.h"
#include "port/d3dx9effect.h"
#include "port/d3dx9mesh.h"
#include "port/d3dx9skin.h"
#include "port/d3dx9anim.h"
#include "port/d3dx9shader.h"
#include "port/d3dx9tex.h"
