#pragma once
// Versions and sizes of the objects in a level file. Every object is led by
// its class-version word; strings are objects of their own whose only field
// is a wide string.
#include <cstdint>

namespace krel::level_format {

constexpr std::int32_t k_root_version = 3;
constexpr std::int32_t k_brick_version = 4;
constexpr std::int32_t k_surrounding_version = 1;
constexpr std::int32_t k_leaf_version = 0;  // strings, transforms, pairs, outlines

// Fewest bytes each element of a vector can take.
constexpr std::uint64_t k_min_string_bytes = 4 + 4;
constexpr std::uint64_t k_min_transform_bytes = 4 + 40;
constexpr std::uint64_t k_min_pair_bytes = 4 + 24;
constexpr std::uint64_t k_min_brick_bytes =
    4 + 4 * k_min_string_bytes + 2 * k_min_transform_bytes + k_min_pair_bytes;
constexpr std::uint64_t k_min_outline_bytes = 4 + 4 + 4 + 4;
constexpr std::uint64_t k_min_point_bytes = 8;
constexpr std::uint64_t k_min_surrounding_bytes = 4 + 4 + k_min_transform_bytes + 4 * k_min_string_bytes;

}  // namespace krel::level_format
