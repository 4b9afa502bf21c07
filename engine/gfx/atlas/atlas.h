#pragma once
// Small images packed into a few large textures: for each image name, the
// texture that holds it and where. Read from ".tai" text files, one image a
// line:
//   name<TAB>file, index, 2D, u, v, depth, width, height
// with u, v, width and height as fractions of the texture size. Lines that
// begin with "#" are comments.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/data/data_blob.h"

namespace krel {

struct atlas_entry {
  std::wstring name;  // without extension
  std::wstring file;  // texture name, given to the texture cache unchanged
  float u = 0, v = 0, width = 0, height = 0;
};

class atlas {
 public:
  // The first entry of that name, case ignored. A name of five characters
  // or more that ends in an extension of up to three characters is looked
  // up without it (button.tga finds button).
  const atlas_entry* find(const std::wstring& name) const;

  std::vector<atlas_entry> entries;  // in the order read; loads append
};

// Parses the whole text; on success logs the count and appends the entries.
// All or nothing: on failure the atlas is unchanged.
bool parse_atlas(byte_range text, atlas& target);
// Reads an archive file with its line ends normalised, then parse_atlas.
// False when the file cannot be read or does not parse; nothing is logged.
bool load_atlas(const std::wstring& path, atlas& target);

}  // namespace krel
