// material_view <run folder> <picture.png> [width height]
// Draws the materials the way the arena does (one pass loop per effect, the
// camera set once, materials and per-object parameters committed before
// each draw) and saves what the player would see.
#include <physfs.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/props/props_loader.h"
#include "engine/core/text_convert.h"
#include "engine/core/vfs/file_openers.h"
#include "engine/gfx/cameras/look_at_camera.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/effects/effect_pass_scope.h"
#include "engine/gfx/effects/technique_scope.h"
#include "engine/gfx/materials/mmgr.h"
#include "engine/gfx/resources/resource_set.h"
#include "port/testing/hidden_window_device.h"

namespace {

using namespace krel;

// One draw call. The names are plain pointers, here to string literals, so they need no owner.
struct item {
  const wchar_t* material;
  const wchar_t* mesh;
  const wchar_t* texture;  // empty: the material's own
  D3DXMATRIX world;
  int spec_enable;  // bricks set it from their class; -1 keeps the material's
  float spec_power;
  D3DXVECTOR4 spec_colour;
};

// Vectors are rows here, so the product applies from left to right: scale, turn, then move. With
// the move last, the position is neither scaled nor turned: a rail scaled 22 in z and placed at z
// 4 has its origin at exactly 4.
D3DXMATRIX placed(float sx, float sy, float sz, float yaw, float x, float y, float z) {
  D3DXMATRIX s, r, t, out;
  D3DXMatrixScaling(&s, sx, sy, sz);
  D3DXMatrixRotationY(&r, yaw);
  D3DXMatrixTranslation(&t, x, y, z);
  out = s * r * t;
  return out;
}

// Draws a list in one technique. The effect and its passes come from the first item's material,
// and the later parameters go to that same effect, so all items of a list must have materials
// built on one effect. That is why main keeps separate lists.
void draw_items(resource_set& res, mmgr& materials, const camera_matrices& cam, const std::vector<item>& items,
                const char* technique) {
  // front() below needs at least one item.
  if (items.empty()) return;
  const material* first = materials.get(items.front().material);
  ID3DXEffect* e = first->effect.get();
  // Declared before the pass scope and so destroyed after it: the passes end while the technique
  // is still in place.
  technique_scope scope(e, technique);
  // The inverse view without its move is the camera's turn alone, which carries directions from
  // view space to world space. The fourth row holds the move.
  D3DXMATRIX rotation = cam.inverse_view;
  rotation._41 = rotation._42 = rotation._43 = 0;
  e->SetMatrix("matrix_view", &cam.view);
  e->SetMatrix("matrix_projection", &cam.projection);
  e->SetMatrix("matrix_tex1", &rotation);
  // Passes outside, items inside: every item is drawn in one pass before the next begins.
  for (effect_pass_scope pass(first->effect); pass.pass_index < pass.pass_count; pass.next()) {
    for (const item& it : items) {
      const material* m = materials.get(it.material);
      // A new handle for each item, so a texture from the previous one cannot carry over.
      texture_handle texture;
      if (it.texture[0]) res.textures->get(texture, it.texture, 0);
      if (texture.get()) e->SetTexture("tex_0", texture.get());
      materials.apply(m);
      // Set after the material has been applied, so the item's value is the one that stands. 0
      // turns the highlight off and leaves power and colour alone; 1 sets all three.
      if (it.spec_enable >= 0) e->SetInt("spec_enable", it.spec_enable);
      if (it.spec_enable > 0) {
        e->SetFloat("spec_power", it.spec_power);
        e->SetVector("spec_material", &it.spec_colour);
      }
      e->SetFloat("mesh_alpha", 1.0f);
      e->SetMatrix("matrix_world", &it.world);
      // Parameters changed inside a pass reach the device only through this call; without it the
      // mesh would be drawn with the previous item's values.
      e->CommitChanges();
      mesh_handle mesh;
      res.static_meshes->get(mesh, it.mesh, 0);
      mesh->DrawSubset(0);
    }
  }
}

}  // namespace

// Returns 2 for a wrong command line, 1 when the folder, the display or the saving fails, and 0
// once the picture is written.
int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: material_view <run folder> <picture.png> [width height]\n");
    return 2;
  }
  const std::string run = argv[1];
  const std::wstring out = to_wide(argv[2]);
  const UINT width = argc == 5 ? UINT(std::stoi(argv[3])) : 800, height = argc == 5 ? UINT(std::stoi(argv[4])) : 600;
  // From here on relative paths start at the run folder. That includes the picture, which is
  // opened much later, so a relative picture path ends up inside the run folder.
  if (chdir(run.c_str()) != 0) {
    std::fprintf(stderr, "material_view: no folder %s\n", run.c_str());
    return 1;
  }
  PHYSFS_init(argv[0]);
  // Each folder is mounted under its own name, so a path such as config/materials.sp reads the
  // same inside the file system as on disk. The last argument adds the folder to the end of the
  // search path.
  PHYSFS_mount("data", "data", 1);
  PHYSFS_mount("shader", "shader", 1);
  PHYSFS_mount("config", "config", 1);
  register_default_opener();

  port::testing::device_request request;
  // Window and back buffer get the same size, so the saved picture has exactly the size asked for.
  request.window_width = int(width);
  request.window_height = int(height);
  request.back_buffer_width = width;
  request.back_buffer_height = height;
  port::testing::hidden_window_device window;
  if (FAILED(window.open(request))) {
    std::fprintf(stderr, "material_view: no display\n");
    return 1;
  }
  // Kept outside the block so that it survives it. The block's end destroys the materials,
  // resources and device wrapper while the window's device and PhysFS are still up.
  int status = 0;
  {
    dx9_device_factory factory(window.direct3d);
    factory.present_parameters = window.params;
    dx9_device dx(window.device, &factory);
    resource_folders folders;
    folders.shader = L"shader/";
    folders.mesh = L"data/mesh/";
    folders.texture = L"data/texture/";
    folders.cube_texture = L"data/cube_texture/";
    folders.sound = L"data/sound/";
    folders.music = L"data/sound/music/";
    folders.skin_mesh = L"data/skin_mesh/";
    resource_set res(&dx, nullptr, L"", folders);
    // Takes plain pointers into the caches of res, so it has to be declared after res and go
    // before it.
    mmgr materials(material_caches{res.textures.get(), res.cube_textures.get(), res.effects.get()});
    if (props::props_holder file = props::load_stream(L"config/materials.sp")) materials.parse_config(*file);

    look_at_camera look;
    // Dividing as floats matters: 800 by 600 must give 1.333, where whole numbers would give 1 and
    // a stretched picture.
    look.init(0.5f, 200.0f, float(width) / float(height), 0.9f);
    look.eye = D3DXVECTOR3(0, 6.5f, -6);
    look.target = D3DXVECTOR3(0, 0, 6);
    camera_matrices cam;
    look.matrices(cam);

    // Only read for items whose spec_enable is above 0; elsewhere it just fills the field.
    const D3DXVECTOR4 white(1, 1, 1, 1);
    const std::vector<item> opaque = {
        {L"surrounding.floor", L"unit_box", L"", placed(24, 0.2f, 24, 0, 0, -0.1f, 4), -1, 0, white},
        {L"surrounding.metal", L"unit_box", L"brushed", placed(0.6f, 0.8f, 22, 0, -11.5f, 0.4f, 4), -1, 0, white},
        {L"surrounding.metal", L"unit_box", L"brushed", placed(0.6f, 0.8f, 22, 0, 11.5f, 0.4f, 4), -1, 0, white},
        {L"brick.stone", L"brick/block", L"brick/stone", placed(1, 1, 1, 0, -6, 0, 8), 0, 1, white},
        {L"brick.stone", L"brick/long", L"brick/cracked_stone", placed(1, 1, 1, 0, -3, 0, 8), 0, 1, white},
        {L"brick.metal", L"brick/block", L"brick/metal", placed(1, 1, 1, 0, 0, 0, 8), 1, 24, {1, 0.85f, 0.6f, 1}},
        {L"brick.metal", L"brick/hexagon", L"brick/metal", placed(1, 1, 1, 0.4f, 3, 0, 8), 1, 24, {1, 0.85f, 0.6f, 1}},
        {L"brick.spinner", L"brick/cross", L"brick/spinner", placed(1, 1, 1, 0.7f, 6, 0, 8), 1, 32, {1, 0.6f, 1, 1}},
        {L"brick.stone", L"brick/rounded", L"brick/stone", placed(1, 1, 1, 0, -4.5f, 0, 11), 0, 1, white},
        {L"brick.metal", L"brick/plate", L"brick/metal", placed(1, 1, 1, 0, 4.5f, 0, 11), 1, 24, {1, 0.85f, 0.6f, 1}},
        {L"ball.chrome", L"ball/ball", L"ball/chrome", placed(0.8f, 0.8f, 0.8f, 0, 0.5f, 0.4f, 1), -1, 0, white},
        {L"ball.chrome", L"ball/ball", L"ball/acid", placed(0.8f, 0.8f, 0.8f, 0, -2.5f, 0.4f, 3), -1, 0, white},
    };
    // At the x and z of the two balls, lifted 0.01 off y = 0 so that they do not lie at the same
    // depth as a surface there.
    const std::vector<item> shadows = {
        {L"ball.shadow", L"misc/identity_plane", L"", placed(1.8f, 1, 1.8f, 0, 0.5f, 0.01f, 1), -1, 0, white},
        {L"ball.shadow", L"misc/identity_plane", L"", placed(1.8f, 1, 1.8f, 0, -2.5f, 0.01f, 3), -1, 0, white},
    };
    // The balls' gloss: a plane turned to face the camera, in front of each ball.
    D3DXMATRIX turn, facing = cam.inverse_view;
    facing._41 = facing._42 = facing._43 = 0;
    // The plane lies flat, as the shadows use it. This turn takes its upward direction 0 1 0 to 0
    // 0 -1, which in view space points back at the camera; facing then carries that into the
    // world.
    D3DXMatrixRotationX(&turn, -D3DX_PI / 2);
    const D3DXMATRIX face = turn * facing;
    // Scaled and moved after the turn. The scale is the same on all axes, so it cannot skew the
    // turned plane. The positions are those of the balls.
    const std::vector<item> gloss = {
        {L"ball.gloss", L"misc/identity_plane", L"", face * placed(0.5f, 0.5f, 0.5f, 0, 0.5f, 0.4f, 1), -1, 0, white},
        {L"ball.gloss", L"misc/identity_plane", L"", face * placed(0.5f, 0.5f, 0.5f, 0, -2.5f, 0.4f, 3), -1, 0, white},
    };
    const std::vector<item> glass = {
        {L"brick.glass", L"brick/block", L"brick/glass", placed(1, 1, 1, 0, -1.5f, 0, 5), 1, 48, {0.9f, 0.95f, 1, 1}},
        {L"brick.crystal", L"brick/crystal", L"brick/crystal", placed(1, 1, 1, 0.3f, 1.5f, 0, 5), 1, 64, {0.7f, 1, 1, 1}},
    };
    IDirect3DDevice9* d = window.device;
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 10, 8, 28), 1.0f, 0);
    d->BeginScene();
    // The order matters for blending: glass comes after the solid things and shadows seen through
    // it.
    draw_items(res, materials, cam, opaque, "opaque");
    draw_items(res, materials, cam, shadows, "opaque");
    draw_items(res, materials, cam, glass, "transparent_brick");
    draw_items(res, materials, cam, gloss, "opaque");
    d->EndScene();
    // GetBackBuffer adds a reference, which is given back by Release before the device goes away.
    // The picture is read without presenting the frame, since presenting may leave the back buffer
    // undefined.
    IDirect3DSurface9* back = nullptr;
    d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    // If saving fails, no picture from an earlier run is left to be taken for the new one.
    std::remove(argv[2]);
    if (FAILED(D3DXSaveSurfaceToFileW(out.c_str(), D3DXIFF_PNG, back, nullptr, nullptr))) {
      std::fprintf(stderr, "material_view: cannot write %s\n", argv[2]);
      // Noted and not returned at once, so that the surface is still released and PhysFS closed.
      status = 1;
    }
    back->Release();
  }
  PHYSFS_deinit();
  return status;
}
