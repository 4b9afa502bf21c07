#pragma once
// Vectors: the vector's own class-version word (always 0), a uint32 count and
// the elements back to back.
#include <cstdint>

#include "engine/serial/class_version.h"
#include "engine/serial/primitives.h"

namespace trevlani {

// A count of 0 leaves the container as it was (a default table stays).
// Otherwise the container is resized to the count and each element is read
// in place, first to last. min_element_size is the fewest bytes one element
// can take; a count the remaining data cannot hold is refused before any
// allocation (trevlani::error with k_count_exceeds_data).
template <class Container, class ElementReader>
void read_vector(input_stream& in, Container& container, ElementReader&& read_element,
                 std::uint64_t min_element_size) {
  read_class_version(in, 0);
  std::uint32_t count = 0;
  read_word(in, count);
  if (count == 0) return;
  check_count(in, count, min_element_size);
  container.resize(count);
  for (auto& element : container) read_element(in, element);
}

template <class Container, class ElementWriter>
void write_vector(output_stream& out, const Container& container, ElementWriter&& write_element) {
  write_class_version(out, 0);
  write_word(out, static_cast<std::uint32_t>(container.size()));
  for (const auto& element : container) write_element(out, element);
}

}  // namespace trevlani
