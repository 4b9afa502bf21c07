#pragma once
// The GL objects under the Direct3D resources. All calls run on the thread
// that owns the device's context (the main thread).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "port/d3d9.h"

namespace port::d3d9::gl {

// False once the device's window is gone: its context can no longer be made
// current, so GL objects are left to go with the context.
bool context_usable();
void set_context_usable(bool usable);

// Counts the times the upload code selected its own texture unit, so the
// renderer knows when the unit it selected last is no longer active.
std::uint64_t upload_unit_uses();

// Serial numbers of buffers deleted so far, oldest first, for caches that
// refer to buffers by serial (never reused, unlike GL names).
const std::vector<unsigned>& deleted_buffer_serials();

class buffer {
 public:
  // target: GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER (the binding used for
  // uploads; any buffer can be bound to either at draw time).
  buffer(bool index_buffer, std::size_t size, bool dynamic);
  ~buffer();
  buffer(const buffer&) = delete;
  buffer& operator=(const buffer&) = delete;

  enum class write {
    ordered,         // after the draws already issued have read the old bytes
    discard,         // the rest of the buffer may go too: draws still reading
                     // the old storage keep it, nobody waits for them
    unsynchronized,  // the caller promises no issued draw reads these bytes
  };
  // Replaces bytes [offset, offset + size) with data; only these bytes
  // travel, whatever the mode.
  void upload(std::size_t offset, std::size_t size, const void* data, write mode = write::ordered);
  unsigned name() const { return name_; }
  // Unique for the process, also after the GL name is reused.
  unsigned serial() const { return serial_; }
  std::size_t size() const { return size_; }

 private:
  unsigned name_ = 0;
  unsigned serial_;
  std::size_t size_;
  bool index_;
  bool dynamic_;

  void allocate();
};

// A 2-D or cube texture with its full storage allocated up front.
class texture {
 public:
  texture(D3DFORMAT format, UINT width, UINT height, UINT levels, bool cube);
  ~texture();
  texture(const texture&) = delete;
  texture& operator=(const texture&) = delete;

  // Writes a rectangle of one level from D3D-layout memory (row 0 first, at
  // the top). For compressed formats the rectangle is in pixels, aligned
  // to 4, and pitch counts bytes per row of blocks.
  void upload(UINT face, UINT level, UINT x, UINT y, UINT w, UINT h, const void* data, UINT pitch);
  // Reads one whole level into D3D-layout memory.
  void read(UINT face, UINT level, void* data, UINT pitch) const;
  void generate_mipmaps();

  unsigned name() const { return name_; }
  bool cube() const { return cube_; }
  D3DFORMAT format() const { return format_; }
  UINT width() const { return width_; }
  UINT height() const { return height_; }
  UINT levels() const { return levels_; }

 private:
  unsigned name_ = 0;
  D3DFORMAT format_;
  UINT width_, height_, levels_;
  bool cube_;
};

// A depth-stencil buffer.
class renderbuffer {
 public:
  renderbuffer(D3DFORMAT format, UINT width, UINT height);
  ~renderbuffer();
  renderbuffer(const renderbuffer&) = delete;
  renderbuffer& operator=(const renderbuffer&) = delete;
  unsigned name() const { return name_; }
  bool has_stencil() const { return stencil_; }

 private:
  unsigned name_ = 0;
  bool stencil_;
};

// One image that can be drawn into or read: a texture level (face of a cube)
// or a renderbuffer.
struct image_ref {
  const texture* tex = nullptr;
  UINT face = 0;
  UINT level = 0;
  const renderbuffer* rb = nullptr;
  UINT width = 0, height = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
};

// A fence behind the work that drew an image, set when the drawing is
// done: waiting on it waits for that work only, not for what was queued
// since (the next frame's), so a read-back after it finds the image ready.
class drawn_fence {
 public:
  drawn_fence() = default;
  ~drawn_fence() { drop(); }
  drawn_fence(const drawn_fence&) = delete;
  drawn_fence& operator=(const drawn_fence&) = delete;

  void set();
  // Waits for the fenced work; false when no fence is set.
  bool wait();
  // The image changed after the fence (drawn again, filled, written).
  void drop();

 private:
  void* fence_ = nullptr;
};

// Reads a rectangle of a colour or depth image into D3D-layout memory.
// Waits for the GPU, as a locked render target does.
void read_image(const image_ref& image, const RECT& rect, void* data, UINT pitch);
}  // namespace port::d3d9::gl
