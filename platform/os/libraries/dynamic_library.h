// Loading libraries by the names the run-time uses. A name without a path or
// an extension, such as "recdrivers" or "recdrivers.dll", means lib<name>.so;
// it is looked for beside the library that asks, then beside the program, then
// along the system's library path. Symbol names decorated the Windows way
// ("NAME@16") are found under their plain name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::os {

using LibraryHandle = void*;

// The file name a library name stands for ("runcore" -> "libruncore.so").
std::string library_file_name(std::string_view name);

// `near` is any address inside the asking library, or null for the program.
// Null when not found (last_library_error() tells why).
LibraryHandle load_library(std::string_view name, const void* near = nullptr);
// A library of the run-time's own installation: looked for beside the
// library that asks, then in the folders the setting COBPLAT_LIBRARY_PATH
// lists (separated by ':'), and never through the
// system's own search (LD_LIBRARY_PATH, the current folder), so that no
// stray file of the same name is loaded in its place. Null when not loaded;
// `error` then receives kErrorModNotFound when no folder holds the file, or
// kErrorBadExeFormat when the file is there but cannot be loaded.
LibraryHandle load_installed_library(std::string_view name, const void* near, uint32_t* error);
// The library when the process has it loaded already (the caller frees the
// handle it gets), else null; nothing is loaded.
LibraryHandle loaded_library(std::string_view name);
bool free_library(LibraryHandle handle);
// The symbol `symbol` that the running program itself exports (a program
// linked with -rdynamic) when the program's file is named `program` (a
// ".exe" ending is ignored on both sides); else null.
void* program_symbol(std::string_view program, std::string_view symbol);
void* find_symbol(LibraryHandle handle, std::string_view name);
// The entry `name` of the library as a pointer of the function type `Entry`,
// or null.
template <typename Entry>
Entry find_entry(LibraryHandle handle, std::string_view name) {
  return reinterpret_cast<Entry>(find_symbol(handle, name));
}
// The library's own export `name`, as the library's export table holds it:
// never a symbol of a library it depends on (dlsym would give the C
// library's iconv_open for a library that has none). Null when the library
// itself does not export it.
void* find_own_symbol(LibraryHandle handle, std::string_view name);
template <typename Entry>
Entry find_own_entry(LibraryHandle handle, std::string_view name) {
  return reinterpret_cast<Entry>(find_own_symbol(handle, name));
}
std::string last_library_error();

// The folder (with a trailing '/') of the library or program holding `address`.
std::string module_folder(const void* address);

}  // namespace platform::os
