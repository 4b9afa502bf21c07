// Cursors and icons. Cursors are the system's own shapes; SetCursor(null)
// and a negative ShowCursor count hide the pointer. Icon resources are PNG
// files beside the executable: resources/icon/<id>.png.
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "port/win32/errors.h"
#include "win32/sdl_window.h"
#include "win32/window/window_state.h"

namespace port::win32 {
namespace {

// One type serves both icons and cursors; an HICON or HCURSOR is the address of such an object.
struct icon_object {
  int shape = 0;  // the IDC_/IDI_ number, or the resource id
  // DestroyIcon reports success for a shared object but leaves it alive.
  bool shared = false;
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // an icon resource's picture
};

// Shared shapes live as long as the process, like the system's own; the
// tables are never destroyed so they stay reachable to the very end.
std::set<icon_object*>& icons() {
  // Holds the address of each live object, so a handle can be checked before it is dereferenced.
  static auto* s = new std::set<icon_object*>;
  return *s;
}
std::map<int, icon_object*>& shared_icons() {
  static auto* m = new std::map<int, icon_object*>;
  return *m;
}

// Null means no cursor is set, which hides the pointer whatever the display count is.
icon_object* current_cursor = nullptr;
int display_count = 0;
// One SDL cursor per shape number, so copies of a cursor reuse it.
std::map<int, SDL_Cursor*> sdl_cursors;

// Looks the address up without reading through it, so null, stale or foreign handles give null.
icon_object* icon_from(HICON h) {
  auto* p = reinterpret_cast<icon_object*>(h);
  return icons().count(p) ? p : nullptr;
}

// Repeated requests for one shape return the same handle.
HICON shared_shape(int shape) {
  auto& m = shared_icons();
  auto it = m.find(shape);
  if (it != m.end()) return reinterpret_cast<HICON>(it->second);
  auto* o = new icon_object{shape, true};
  icons().insert(o);
  m[shape] = o;
  return reinterpret_cast<HICON>(o);
}

// On failure the path is empty, which makes the resource path relative to the current directory.
std::filesystem::path module_folder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

// Returns null if the file is missing, unreadable, empty or larger than 1024 on a side. The caller
// has to add the result to icons(), or its handle will not be recognised.
icon_object* load_icon_resource(int id) {
  const auto path = module_folder() / "resources" / "icon" / (std::to_string(id) + ".png");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return nullptr;
  image.format = PNG_FORMAT_RGBA;
  if (image.width == 0 || image.height == 0 || image.width > 1024 || image.height > 1024) {
    // Leaving between the begin and finish calls requires freeing libpng's state by hand; the
    // finish call releases it itself.
    png_image_free(&image);
    return nullptr;
  }
  auto* o = new icon_object{id, true, static_cast<int>(image.width), static_cast<int>(image.height), {}};
  // Four bytes per pixel with no row padding, at most 4 MiB. apply_class_icon relies on this
  // layout when it passes width * 4 as the pitch.
  o->rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  if (!png_image_finish_read(&image, nullptr, o->rgba.data(), 0, nullptr)) {
    delete o;
    return nullptr;
  }
  return o;
}

SDL_SystemCursor sdl_shape(int shape) {
  switch (shape) {
    case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514: return SDL_SYSTEM_CURSOR_WAIT;
    case 32515: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32649: return SDL_SYSTEM_CURSOR_HAND;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

}  // namespace

void apply_class_icon(window_object* w) {
  if (!w || !w->sdl || !w->cls) return;
  auto* o = icon_from(w->cls->wc.hIcon);
  // System shapes carry no pixels, so the window keeps the icon it has.
  if (!o || o->rgba.empty()) return;
  // The surface borrows the pixels in rgba rather than copying them, so freeing it below leaves
  // the icon object intact.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(o->rgba.data(), o->width, o->height, 32, o->width * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(w->sdl, surface);
  SDL_FreeSurface(surface);
}

// Brings SDL in line with current_cursor and display_count. Before video starts it does nothing,
// but the two values are kept and take effect on a later call.
void apply_cursor_state() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  const bool shown = current_cursor && display_count >= 0;
  if (current_cursor) {
    auto& c = sdl_cursors[current_cursor->shape];
    // A failed creation leaves null in the map, so the next call tries again.
    if (!c) c = SDL_CreateSystemCursor(sdl_shape(current_cursor->shape));
    if (c && SDL_GetCursor() != c) SDL_SetCursor(c);
  }
  SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace port::win32

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  // Only numeric identifiers are supported; a name given as a string is refused.
  if (!IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  if (instance) {
    // The program's own icon resources, loaded once and shared.
    const int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
    // Separate from shared_icons, so a resource id and a system shape with the same number stay
    // distinct objects. Failed loads are not stored and are tried again next time.
    static std::map<int, port::win32::icon_object*> loaded;
    auto it = loaded.find(id);
    if (it == loaded.end()) {
      auto* o = port::win32::load_icon_resource(id);
      if (!o) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
      }
      port::win32::icons().insert(o);
      it = loaded.emplace(id, o).first;
    }
    return reinterpret_cast<HICON>(it->second);
  }
  return port::win32::shared_shape(static_cast<int>(reinterpret_cast<ULONG_PTR>(name)));
}

// Cursors and icons share one object type and one set of tables.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) { return LoadIconW(instance, name); }

HICON CopyIcon(HICON icon) {
  auto* o = port::win32::icon_from(icon);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The copy is not shared, so DestroyIcon really frees it, even if the source was a shared shape.
  auto* copy = new port::win32::icon_object{o->shape, false};
  port::win32::icons().insert(copy);
  return reinterpret_cast<HICON>(copy);
}

BOOL DestroyIcon(HICON icon) {
  auto* o = port::win32::icon_from(icon);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (o->shared) return TRUE;  // shared system shapes stay
  // Must be cleared before the delete, since apply_cursor_state reads through current_cursor.
  if (port::win32::current_cursor == o) port::win32::current_cursor = nullptr;
  port::win32::icons().erase(o);
  delete o;
  port::win32::apply_cursor_state();
  return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

// An unrecognised handle acts like null and hides the pointer.
HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = reinterpret_cast<HCURSOR>(port::win32::current_cursor);
  auto* o = port::win32::icon_from(cursor);
  port::win32::current_cursor = o;
  // Setting the same cursor again skips the SDL work; null is applied each time.
  if (o != reinterpret_cast<port::win32::icon_object*>(previous) || !o) port::win32::apply_cursor_state();
  return previous;
}

HCURSOR GetCursor() { return reinterpret_cast<HCURSOR>(port::win32::current_cursor); }

// Calls are counted, not just switched: after two hides the count is -2, and two shows are needed
// before the pointer returns.
int ShowCursor(BOOL show) {
  port::win32::display_count += show ? 1 : -1;
  port::win32::apply_cursor_state();
  return port::win32::display_count;
}

BOOL ClipCursor(const RECT* rect) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return TRUE;
  for (auto* w : port::win32::local_windows()) {
    if (!w->sdl) continue;
    if (!rect) {
      SDL_SetWindowMouseRect(w->sdl, nullptr);
      continue;
    }
    // The rectangle is in screen coordinates and SDL wants it relative to the window: a left edge
    // of 300 with the window at 100 becomes 200. Null removes the limit from each window.
    SDL_Rect r{rect->left - w->x, rect->top - w->y, rect->right - rect->left, rect->bottom - rect->top};
    SDL_SetWindowMouseRect(w->sdl, &r);
  }
  return TRUE;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  // The point is zeroed even on failure, so the caller does not read an unset value.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    *point = POINT{0, 0};
    return FALSE;
  }
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  *point = POINT{x, y};
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return FALSE;
  return SDL_WarpMouseGlobal(x, y) == 0 ? TRUE : FALSE;
}
