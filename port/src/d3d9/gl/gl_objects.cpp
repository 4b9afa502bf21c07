/*
 * Wraps GL buffers, textures, renderbuffers and fences in objects that own their GL names, and
 * copies image data to and from memory. Work is gated by context_usable: without a context,
 * constructors create no GL object, transfers do nothing and destructors skip the GL delete.
 * Texture transfers go through one reserved texture unit and buffer writes through the copy-write
 * binding. The usable flag, the counters and the list of deleted serials are shared by all objects
 * and have no locking.
 */
#include "gl_objects.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "../formats.h"
#include "gl_formats.h"

namespace port::d3d9::gl {

namespace {
// Only half of the test: context_usable also wants a current context, so true here is not enough
// by itself.
bool usable = true;
// Rises each time the active texture unit is moved to the upload unit, so a changed value tells a
// caller that its own active unit no longer holds.
std::uint64_t upload_unit_selections = 0;
// Serials count upwards, whereas GL may hand out the name of a deleted buffer again. That makes
// them the better key for state remembered per buffer.
unsigned next_buffer_serial = 1;
std::vector<unsigned> deleted_serials;
}  // namespace

std::uint64_t upload_unit_uses() { return upload_unit_selections; }
// This is the live list, so destroying a buffer while iterating over it can invalidate the
// iterators.
const std::vector<unsigned>& deleted_buffer_serials() { return deleted_serials; }

// Destroying the window makes its context current nowhere: from then on a
// release must not reach GL, even before the device notices the loss.
bool context_usable() { return usable && SDL_GL_GetCurrentContext() != nullptr; }
void set_context_usable(bool u) { usable = u; }

namespace {
// Uploads go through a unit and binding points the draw code never uses,
// so they do not disturb what the renderer has bound.
constexpr GLenum upload_unit = GL_TEXTURE0 + 31;

// Has to run before glBindTexture, which binds to whichever unit is active. The previous unit is
// not restored.
void select_upload_unit() {
  glActiveTexture(upload_unit);
  ++upload_unit_selections;
}

// The six face targets are consecutive GL values in the same order as D3D's faces, so face 3 gives
// negative Y.
GLenum face_target(const texture& t, UINT face) {
  return t.cube() ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
}

// Halves per level but stops at 1: a 64x8 texture has a level 5 of 2x1, since 8 >> 5 is 0.
UINT level_dim(UINT size, UINT level) { return std::max(1u, size >> level); }

// Attaches an image to a temporary framebuffer for as long as the object lives, then puts the
// caller's read binding back.
struct read_framebuffer {
  GLuint fbo = 0;
  GLint previous = 0;
  explicit read_framebuffer(const image_ref& image) {
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    const gl_format* f = find_gl_format(image.format);
    GLenum attachment = GL_COLOR_ATTACHMENT0;
    // A combined depth-stencil format has to be attached to both points, a plain depth format to
    // the depth point alone.
    if (f && f->depth) attachment = f->stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    if (image.rb) {
      glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, attachment, GL_RENDERBUFFER, image.rb->name());
    } else if (image.tex) {
      glFramebufferTexture2D(GL_READ_FRAMEBUFFER, attachment, face_target(*image.tex, image.face),
                             image.tex->name(), static_cast<GLint>(image.level));
    }
    if (attachment == GL_COLOR_ATTACHMENT0) glReadBuffer(GL_COLOR_ATTACHMENT0);
  }
  ~read_framebuffer() {
    // The old binding is restored first, because deleting a framebuffer that is still bound would
    // reset the binding to 0.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &fbo);
  }
};
}  // namespace

buffer::buffer(bool index_buffer, std::size_t size, bool dynamic)
    : serial_(next_buffer_serial++), size_(size), index_(index_buffer), dynamic_(dynamic) {
  if (!context_usable()) return;
  glGenBuffers(1, &name_);
  allocate();
}

buffer::~buffer() {
  // Recorded even without a context, so that anything remembered under this serial can be dropped
  // either way.
  deleted_serials.push_back(serial_);
  if (context_usable()) glDeleteBuffers(1, &name_);
}

// The only glBufferData: a new store is allocated (and cleared by some
// drivers) at the full size, so doing it per discard would cost the whole
// buffer each time.
void buffer::allocate() {
  // The copy-write target is used for index buffers too, since binding to the element array target
  // would alter the bound vertex array.
  glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
  // An empty buffer still gets a store of one byte.
  glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(std::max<std::size_t>(size_, 1)), nullptr,
               dynamic_ ? GL_STREAM_DRAW : GL_STATIC_DRAW);
  (void)index_;
}

void buffer::upload(std::size_t offset, std::size_t size, const void* data, write mode) {
  if (!context_usable() || size == 0 || offset >= size_) return;
  // The offset is below size_ here, so the subtraction cannot wrap. Writing 20 bytes at offset 90
  // of a 100-byte buffer is cut to 10.
  size = std::min(size, size_ - offset);
  glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
  // Ordered writes go straight to glBufferSubData, which GL sequences after earlier draws. In the
  // unsynchronised mode the caller must make sure that no pending draw still reads the range.
  if (mode != write::ordered) {
    // Invalidating the whole buffer lets the driver hand out fresh storage
    // while draws still read the old; unsynchronised is left out of that
    // mode, as drivers may then skip the invalidation.
    const GLbitfield access = mode == write::discard ? GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT
                                                     : GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT |
                                                           GL_MAP_UNSYNCHRONIZED_BIT;
    void* target = glMapBufferRange(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(offset),
                                    static_cast<GLsizeiptr>(size), access);
    // A failed map ends up on the same glBufferSubData path as a failed unmap.
    if (target) {
      std::memcpy(target, data, size);
      if (glUnmapBuffer(GL_COPY_WRITE_BUFFER)) return;
    }
    // A store lost while mapped: write it again the ordinary way.
  }
  glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
}

texture::texture(D3DFORMAT format, UINT width, UINT height, UINT levels, bool cube)
    : format_(format), width_(width), height_(height), levels_(levels), cube_(cube) {
  const gl_format* f = find_gl_format(format);
  const format_desc* fd = find_format(format);
  if (!context_usable()) return;
  glGenTextures(1, &name_);
  const GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  select_upload_unit();
  glBindTexture(target, name_);
  glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
  // Limits sampling to the levels that exist; without it, a texture with less than a full chain
  // would count as incomplete.
  glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
  if (f && !f->depth) glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, f->swizzle);
  std::vector<unsigned char> zeros;
  for (UINT face = 0; face < (cube ? 6u : 1u); ++face) {
    for (UINT level = 0; level < levels; ++level) {
      const UINT w = level_dim(width, level), h = level_dim(height, level);
      const GLenum t = cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
      if (fd && fd->compressed) {
        // Compressed levels start out as zero blocks. The other branch passes null, so its
        // contents are undefined until an upload.
        const UINT size = level_size(*fd, w, h);
        zeros.assign(size, 0);
        glCompressedTexImage2D(t, static_cast<GLint>(level), f->internal_format, static_cast<GLsizei>(w),
                               static_cast<GLsizei>(h), 0, static_cast<GLsizei>(size), zeros.data());
      } else {
        glTexImage2D(t, static_cast<GLint>(level), static_cast<GLint>(f->internal_format), static_cast<GLsizei>(w),
                     static_cast<GLsizei>(h), 0, f->format, f->type, nullptr);
      }
    }
  }
  glBindTexture(target, 0);
}

texture::~texture() {
  if (context_usable()) glDeleteTextures(1, &name_);
}

// The position and size are in pixels even for compressed formats, while pitch is the byte
// distance between rows, or between rows of blocks.
void texture::upload(UINT face, UINT level, UINT x, UINT y, UINT w, UINT h, const void* data, UINT pitch) {
  if (!context_usable()) return;
  const gl_format* f = find_gl_format(format_);
  const format_desc* fd = find_format(format_);
  const GLenum target = cube_ ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  select_upload_unit();
  glBindTexture(target, name_);
  const GLenum t = face_target(*this, face);
  if (fd->compressed) {
    // One row of blocks at a time, so any pitch works.
    const UINT block_rows = (h + 3) / 4;
    // Rounds up to whole blocks: a width of 5 at 8 bytes per block takes 2 blocks, or 16 bytes.
    const UINT row_bytes = std::max(1u, (w + 3) / 4) * fd->bytes;
    const UINT level_h = level_dim(height_, level);
    for (UINT r = 0; r < block_rows; ++r) {
      const UINT py = y + r * 4;
      // GL accepts a partial block only at the edge of a level. In a level 6 high, the second row
      // of blocks starts at 4 and covers 2 pixel rows.
      const UINT ph = std::min(4u, level_h - py);
      glCompressedTexSubImage2D(t, static_cast<GLint>(level), static_cast<GLint>(x), static_cast<GLint>(py),
                                static_cast<GLsizei>(w), static_cast<GLsizei>(ph), f->internal_format,
                                static_cast<GLsizei>(row_bytes), static_cast<const unsigned char*>(data) + r * pitch);
    }
  } else {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL counts the row length in pixels, so a pitch of 1024 at 4 bytes per pixel becomes 256. It
    // is context-wide state, hence the reset to 0 after the copy.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pitch / fd->bytes));
    glTexSubImage2D(t, static_cast<GLint>(level), static_cast<GLint>(x), static_cast<GLint>(y),
                    static_cast<GLsizei>(w), static_cast<GLsizei>(h), f->format, f->type, data);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  }
  glBindTexture(target, 0);
}

// Reads a whole level, so data must have room for pitch times the number of rows, counted in
// blocks when compressed.
void texture::read(UINT face, UINT level, void* data, UINT pitch) const {
  if (!context_usable()) return;
  const gl_format* f = find_gl_format(format_);
  const format_desc* fd = find_format(format_);
  const GLenum target = cube_ ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  select_upload_unit();
  glBindTexture(target, name_);
  const GLenum t = face_target(*this, face);
  const UINT w = level_dim(width_, level), h = level_dim(height_, level);
  if (fd->compressed) {
    // GL returns the blocks tightly packed, so they land in a temporary first and are then spread
    // out to the caller's pitch.
    std::vector<unsigned char> tmp(level_size(*fd, w, h));
    glGetCompressedTexImage(t, static_cast<GLint>(level), tmp.data());
    const UINT row = row_pitch(*fd, w);
    for (UINT r = 0; r < row_count(*fd, h); ++r)
      std::memcpy(static_cast<unsigned char*>(data) + r * pitch, tmp.data() + r * row, row);
  } else {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(pitch / fd->bytes));
    glGetTexImage(t, static_cast<GLint>(level), f->format, f->type, data);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  }
  glBindTexture(target, 0);
}

void texture::generate_mipmaps() {
  if (!context_usable()) return;
  const GLenum target = cube_ ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  select_upload_unit();
  glBindTexture(target, name_);
  // Rebuilds the levels from level 0, overwriting whatever was uploaded to them.
  glGenerateMipmap(target);
  glBindTexture(target, 0);
}

renderbuffer::renderbuffer(D3DFORMAT format, UINT width, UINT height) {
  const gl_format* f = find_gl_format(format);
  // Set before the context test, so the stencil flag is right even when no GL object is made. The
  // format must have a GL entry.
  stencil_ = f->stencil;
  if (!context_usable()) return;
  glGenRenderbuffers(1, &name_);
  glBindRenderbuffer(GL_RENDERBUFFER, name_);
  glRenderbufferStorage(GL_RENDERBUFFER, f->internal_format, static_cast<GLsizei>(width),
                        static_cast<GLsizei>(height));
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

renderbuffer::~renderbuffer() {
  if (context_usable()) glDeleteRenderbuffers(1, &name_);
}

void read_image(const image_ref& image, const RECT& rect, void* data, UINT pitch) {
  const gl_format* f = find_gl_format(image.format);
  const format_desc* fd = find_format(image.format);
  // On each of these early returns data is left untouched.
  if (!context_usable() || !f || !fd || fd->compressed) return;
  // Must stay alive until the pixels are read; its destructor restores the previous read
  // framebuffer.
  read_framebuffer fb(image);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(pitch / fd->bytes));
  GLenum format = f->format, type = f->type;
  if (f->depth && f->stencil) {
    format = GL_DEPTH_STENCIL;
    type = GL_UNSIGNED_INT_24_8;
  }
  // Row 0 of every image is its top row, so no flip here.
  glReadPixels(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, format, type, data);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
}

// The handle is cleared even without a context, so a fence from a lost context is not used again.
void drawn_fence::drop() {
  if (fence_ && context_usable()) glDeleteSync(static_cast<GLsync>(fence_));
  fence_ = nullptr;
}

void drawn_fence::set() {
  // One object tracks one fence, so setting it again forgets the earlier point.
  drop();
  if (!context_usable()) return;
  fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();  // the work starts now, while the CPU goes on with its frame
}

bool drawn_fence::wait() {
  // False tells the caller that there was nothing to wait for.
  if (!fence_ || !context_usable()) return false;
  const GLsync fence = static_cast<GLsync>(fence_);
  // Each call waits up to one second and is repeated on a timeout. The flush bit makes sure the
  // fence has been submitted, as otherwise the wait might never end.
  while (glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull) == GL_TIMEOUT_EXPIRED) {
  }
  // A fence serves one wait; another wait without a new set returns false at once.
  drop();
  return true;
}

}  // namespace port::d3d9::gl
