/*
 * Wraps one GL object per instance: a counter of samples passed, or a fence placed behind the
 * commands issued so far. Polling never blocks; with flush set, an unfinished result also pushes
 * the queued commands to the GPU, so repeated polls can come to an end.
 */
#include "gl_query.h"

#include <epoxy/gl.h>

#include "gl_objects.h"

namespace port::d3d9::gl {

gpu_query::gpu_query(bool samples) : samples_(samples) {
  if (samples_) glGenQueries(1, &query_);
}

gpu_query::~gpu_query() {
  if (!context_usable()) return;
  if (query_) glDeleteQueries(1, &query_);
  if (sync_) glDeleteSync(static_cast<GLsync>(sync_));
}

void gpu_query::fence() {
  if (sync_) glDeleteSync(static_cast<GLsync>(sync_));
  sync_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void gpu_query::begin_samples() { glBeginQuery(GL_SAMPLES_PASSED, query_); }
void gpu_query::end_samples() { glEndQuery(GL_SAMPLES_PASSED); }

bool gpu_query::ready(bool flush, std::uint32_t* result) {
  if (samples_) {
    GLuint available = 0;
    glGetQueryObjectuiv(query_, GL_QUERY_RESULT_AVAILABLE, &available);
    if (!available) {
      if (flush) glFlush();
      return false;
    }
    GLuint value = 0;
    glGetQueryObjectuiv(query_, GL_QUERY_RESULT, &value);
    *result = value;
    return true;
  }
  // With no fence set there is nothing to wait for. The fence path leaves *result unwritten.
  if (!sync_) return true;
  const GLenum r = glClientWaitSync(static_cast<GLsync>(sync_), flush ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, 0);
  return r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED;
}

}  // namespace port::d3d9::gl
