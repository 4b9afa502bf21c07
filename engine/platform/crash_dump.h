#pragma once
// The process's unhandled-exception filter: writes a minidump named
// <tag>-crash-YY_MM_DD-HH_MM-SS.dmp (UTC) next to the executable, or in the
// temporary folder when the executable's path cannot be read. DbgHelp is
// loaded only at the moment of the crash.
#include <cstddef>

#include "port/win32/exceptions.h"
#include "port/win32/time.h"

namespace krel {

constexpr std::size_t crash_dump_tag_size = 128;
// The dump's name prefix; start-up copies "Melvostrand" into it.
extern wchar_t crash_dump_tag[crash_dump_tag_size];

// Copies at most crash_dump_tag_size - 1 characters and resolves the dump's
// folder and name prefix, so the filter itself never allocates. Call it
// before installing the filter; until then the filter writes nothing.
void set_crash_dump_tag(const wchar_t* tag);

// EXCEPTION_EXECUTE_HANDLER (the process then ends) when the dump was
// written, else EXCEPTION_CONTINUE_SEARCH.
LONG write_crash_dump(EXCEPTION_POINTERS* pointers);

// "-crash-YY_MM_DD-HH_MM-SS" for a UTC time; out holds at least 25 characters.
void format_crash_suffix(const SYSTEMTIME& utc, wchar_t* out);

}  // namespace krel
