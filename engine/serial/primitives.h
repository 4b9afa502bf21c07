#pragma once
// Primitive byte forms: little-endian 4-byte words, ints and floats, 1-byte
// bools and bytes, and strings as a uint32 count followed by the characters
// (1 byte each, or 2 bytes UTF-16LE for wide strings), no terminator.
//
// A typed read leaves its destination unchanged unless all of its bytes were
// delivered, so callers preset each destination.
#include <cstdint>
#include <string>

#include "engine/serial/stream.h"

namespace trevlani {

void read_byte(input_stream& in, std::uint8_t& value);
void read_bool(input_stream& in, bool& value);
void read_u16(input_stream& in, std::uint16_t& value);
void read_word(input_stream& in, std::uint32_t& value);
void read_int(input_stream& in, std::int32_t& value);
void read_float(input_stream& in, float& value);

void write_byte(output_stream& out, std::uint8_t value);
void write_bool(output_stream& out, bool value);
void write_word(output_stream& out, std::uint32_t value);
void write_int(output_stream& out, std::int32_t value);
void write_float(output_stream& out, float value);

// A string cut off by the end of the data is completed up to its stored count
// with '#' (narrow) or 0 (wide). A count larger than the bytes the source
// still holds throws trevlani::error(error::k_count_exceeds_data).
void read_string(input_stream& in, std::string& value);
void read_wstring(input_stream& in, std::wstring& value);

// Each wchar_t is written as one UTF-16 code unit (its low 16 bits).
void write_string(output_stream& out, const std::string& value);
void write_wstring(output_stream& out, const std::wstring& value);

// Throws error(k_count_exceeds_data) when count elements of at least
// min_element_size bytes cannot fit in what the stream has left.
void check_count(const input_stream& in, std::uint64_t count, std::uint64_t min_element_size);

}  // namespace trevlani
