/*
 * Loads shared objects with dlopen and finds symbols in them, taking Windows-style names as well.
 * A name is first turned into a file name, then sought beside the module that holds a given
 * address, beside the program, and last through the loader's own search. A load or symbol lookup
 * that fails leaves its text in a per-thread string, which later successes do not clear.
 */
#include "platform/os/dynamic_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <string>

#include "platform/os/log_file.h"
#include "platform/os/settings.h"

namespace platform::os {
namespace {

thread_local std::string library_error;

// The extension must be given in lower case: only the name's characters are lowered before
// comparing.
bool has_extension(std::string_view name, std::string_view extension) {
  if (name.size() < extension.size()) return false;
  auto tail = name.substr(name.size() - extension.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(tail[i])) != extension[i]) return false;
  }
  return true;
}

// Keeps the trailing slash. Without any slash, npos + 1 wraps to 0 and the result is empty, which
// load_library skips.
std::string program_folder() {
  std::string path = executable_path();
  return path.substr(0, path.rfind('/') + 1);
}

LibraryHandle try_open(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    library_error = error ? error : "cannot load " + path;
  }
  return handle;
}

}  // namespace

std::string library_file_name(std::string_view name) {
  std::string_view base = name;
  if (has_extension(base, ".dll")) base.remove_suffix(4);
  // A real file name ("libm.so.6", "x.so", a path) is used as it is.
  bool shared_object = base.find(".so.") != std::string_view::npos || has_extension(base, ".so");
  // Returns the name, not base: "sub/x.dll" has a slash and so keeps its ".dll".
  if (shared_object || base.find('/') != std::string_view::npos) return std::string(name);
  // "UTIL.DLL" becomes "libUTIL.so": the case of the stem is kept.
  return "lib" + std::string(base) + ".so";
}

std::string module_folder(const void* address) {
  if (address == nullptr) return program_folder();
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return program_folder();
  std::string path = info.dli_fname;
  auto slash = path.rfind('/');
  return slash == std::string::npos ? program_folder() : path.substr(0, slash + 1);
}

LibraryHandle load_library(std::string_view name, const void* near) {
  std::string file = library_file_name(name);
  if (fault_injected("library_load:" + file)) {
    library_error = "cannot load " + file + " (fault injected)";
    return nullptr;
  }
  if (file.find('/') != std::string::npos) return try_open(file);
  for (const std::string& folder : {module_folder(near), program_folder()}) {
    if (folder.empty()) continue;
    std::string path = folder + file;
    // The first folder that has the file decides. If it does not load from there, the search ends,
    // so the error kept is about that file and not about a later try.
    if (access(path.c_str(), F_OK) == 0) {
      if (LibraryHandle handle = try_open(path)) return handle;
      return nullptr;
    }
  }
  return try_open(file);
}

LibraryHandle loaded_library(std::string_view name) {
  // RTLD_NOLOAD loads nothing new, but a handle it returns still counts as a reference, to be
  // given back with free_library.
  return dlopen(library_file_name(name).c_str(), RTLD_NOW | RTLD_NOLOAD);
}

bool free_library(LibraryHandle handle) { return handle != nullptr && dlclose(handle) == 0; }

void* find_symbol(LibraryHandle handle, std::string_view name) {
  std::string plain(name);
  // "NAME@16": the Windows decoration of the argument size cannot exist in ELF.
  if (auto at = plain.rfind('@'); at != std::string::npos && at + 1 < plain.size()) {
    bool digits = true;
    for (size_t i = at + 1; i < plain.size(); ++i) digits &= std::isdigit(static_cast<unsigned char>(plain[i])) != 0;
    // "CALC@16" is looked up as "CALC", while "CALC@V2" stays whole.
    if (digits) plain.resize(at);
  }
  // Clears any older error, so that the text read after dlsym belongs to this lookup.
  dlerror();
  void* symbol = dlsym(handle, plain.c_str());
  if (symbol == nullptr) {
    const char* error = dlerror();
    library_error = error ? error : "no symbol " + plain;
  }
  return symbol;
}

std::string last_library_error() { return library_error; }

}  // namespace platform::os
