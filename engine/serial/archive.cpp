/*
 * Writes and reads the four header fields in one fixed order, so constructing either archive class
 * leaves its stream just past the header.
 */
#include "engine/serial/archive.h"

#include "engine/serial/primitives.h"

namespace trevlani {

void write_header(output_stream& out, const archive_header& header) {
  out.write(header.signature.data(), header.signature.size());
  write_word(out, header.word1);
  write_word(out, header.word2);
  write_string(out, header.kind);
}

void read_header(input_stream& in, archive_header& header) {
  std::array<char, 8> signature;
  // A short read may leave the local array partly filled, so the signature already in the header
  // stays unless all 8 bytes arrive.
  if (in.read(signature.data(), signature.size()) == signature.size()) header.signature = signature;
  read_word(in, header.word1);
  read_word(in, header.word2);
  read_string(in, header.kind);
}

oarchive::oarchive(output_stream& out) : stream_(&out) {
  header_.kind = "oarchive";
  write_header(out, header_);
}

iarchive::iarchive(input_stream& in) : stream_(&in) { read_header(in, header_); }

}  // namespace trevlani
