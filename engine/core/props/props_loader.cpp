/*
 * Turns the bytes of a property-language file into a tree of values. load_stream opens the file
 * and passes its bytes to append_from_range, which drops a byte-order mark, decodes to UTF-16 and
 * runs the grammar, whose actions fill the target through a parse_context. Errors gather as text
 * in that context; append_from_range logs them and returns false, and load_stream turns that into
 * an exception.
 */
#include "engine/core/props/props_loader.h"

#include <vector>

#include "engine/core/errors.h"
#include "engine/core/log/log.h"
#include "engine/core/props/parse_context.h"
#include "engine/core/props/props_grammar.h"
#include "engine/core/text_convert.h"
#include "engine/core/vfs/file_openers.h"
#include "port/win32.h"

namespace krel::props {
namespace {

std::wstring decode_utf8(const std::uint8_t* begin, const std::uint8_t* end) {
  const auto count = static_cast<std::size_t>(end - begin);
  if (count == 0) return {};
  // Never more UTF-16 units than bytes.
  std::vector<wchar_t> units(count);
  // With flags 0, malformed UTF-8 does not make the call fail. The explicit length means no
  // terminator is written, so n counts text units only.
  const int n = MultiByteToWideChar(CP_UTF8, 0, reinterpret_cast<const char*>(begin), static_cast<int>(count),
                                    units.data(), static_cast<int>(count));
  if (n <= 0) return {};
  return std::wstring(units.data(), static_cast<std::size_t>(n));
}

}  // namespace

bool append_from_range(const std::uint8_t* begin, const std::uint8_t* end, props_composite& target,
                       std::wstring& error_text, const std::wstring& name) {
  // A null or reversed range becomes an empty one, which counts as a complete parse and returns
  // true.
  if (begin == nullptr || end < begin) end = begin;
  if (end - begin > 2 && begin[0] == 0xEF) {
    if (begin[1] != 0xBB || begin[2] != 0xBF) {
      throw_runtime_error(L"krel::props::append_from_range requires UTF-8 encoded file");
    }
    begin += 3;
  }
  const std::wstring text = decode_utf8(begin, end);
  const wchar_t* first = text.data();
  const wchar_t* last = first + text.size();

  // The context keeps pointers into text, so text must stay alive and unchanged until the parse
  // and the error reporting are over.
  parse_context context(target, first, last, name);
  const wchar_t* stop = parse_props_text(context, first, last);
  if (stop != last && !context.has_errors()) {
    // Parsing stopped at text no statement can start with (a brace too
    // many, an unterminated comment): say where.
    context.report_error(stop, "expecting statement");
  }
  // Both tests are needed: the grammar's error alternatives succeed without consuming anything, so
  // a parse can reach the end and still have errors.
  const bool complete = stop == last && !context.has_errors();
  error_text = context.take_errors();
  if (!complete) {
    // The error lines end in their own line feeds: one record, as it stands.
    log_record record = log_record_begin(log_error());
    if (record.stream) {
      *record.stream << log_wide(error_text);
      log_record_end(record);
    }
  }
  return complete;
}

props_holder load_stream(const std::wstring& path) {
  KREL_LOG(log_debug(), "load_stream: parsing '" << log_wide(path) << "'");
  data_blob_ptr blob = open_data_file(path, false);
  if (!blob || !blob->is_valid()) return nullptr;

  props_holder result = std::make_unique<props_composite>();
  memory_blob normalised(path, blob->range());
  blob.reset();
  const byte_range bytes = normalised.range();
  std::wstring error_text;
  // On failure the throw destroys result, so a partly filled tree never reaches the caller.
  if (!append_from_range(bytes.first, bytes.second, *result, error_text, path)) {
    KREL_LOG(log_debug(), "Error loading '" << log_wide(path) << "': " << log_wide(error_text));
    throw_runtime_error(L"Error loading '" + path + L"': " + error_text);
  }
  return result;
}

}  // namespace krel::props
