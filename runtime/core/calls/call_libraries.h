// Where dynamic CALL finds a program's library: the entry-lookup library of
// @ZEV_GETENTRY_LIB, the program entry information, or the name followed by
// ".DLL" (lib<name>.so here). Names are program names, never paths: a name
// with a separator, a drive mark or ".." is refused, and a library is looked
// for only where the entry information says, beside the program and along
// the system's library path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/calls/program_table.h"

namespace runcore {

inline constexpr uint32_t kModuleNotFound = 126;
inline constexpr uint32_t kProcedureNotFound = 127;
inline constexpr uint32_t kInvalidName = 123;

// A program name that may name a library by default.
bool plain_program_name(std::string_view ansi_name);

// The value of a name in a table of the program entry information (entries,
// classes or methods), read into a buffer of `buffer_bytes`; nothing when
// absent or empty.
std::optional<std::u16string> entry_information(PCB* pcb, std::u16string_view name, int32_t table,
                                                int32_t buffer_bytes);

// The library value of a name (UTF-16): the entry-lookup library's answer,
// else the entry information (mode 1), else the name and ".DLL".
std::u16string library_value(PCB* pcb, const LOADED_PROGRAM_TABLE* table, std::string_view ansi_name);

// Whether a value names a library file rather than a library key: it ends
// in ".DLL" in any case, or it is a shared object's file name.
bool names_library_file(std::u16string_view value);

struct LoadedLibrary {
  void* handle = nullptr;
  uint32_t error = 0;
};
LoadedLibrary load_program_library(std::u16string_view value);

// The entry of `name` in a library; null when it is not there.
void* program_entry(void* library, std::string_view ansi_name);

// The user libraries the options name, each with its entry; the run ends
// (message 99 with the code) when one does not load or lacks its entry.
// Called with the table's lock released by the caller on failure.
struct UserLibrary {
  void* library = nullptr;
  void* entry = nullptr;
  bool failed = false;
};
UserLibrary load_user_library(PCB* pcb, const char16_t* option, const char* entry_name);

}  // namespace runcore
