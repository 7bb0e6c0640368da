#include "platform/os/libraries/dynamic_library.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/logs/log_file.h"
#include "platform/os/settings/settings.h"
#include "platform/os/errors/windows_error.h"

namespace platform::os {
namespace {

thread_local std::string library_error;

bool has_extension(std::string_view name, std::string_view extension) {
  if (name.size() < extension.size()) return false;
  auto tail = name.substr(name.size() - extension.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(tail[i])) != extension[i]) return false;
  }
  return true;
}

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
  if (shared_object || base.find('/') != std::string_view::npos) return std::string(name);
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

namespace {

bool fault_at_load(const std::string& file) {
  if (!fault_injected("library_load:" + file)) return false;
  library_error = "cannot load " + file + " (fault injected)";
  return true;
}

// The first of `folders` that holds `file`, or nothing.
std::optional<std::string> found_in(const std::vector<std::string>& folders, const std::string& file) {
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    std::string path = folder.back() == '/' ? folder + file : folder + "/" + file;
    if (access(path.c_str(), F_OK) == 0) return path;
  }
  return std::nullopt;
}

std::vector<std::string> configured_library_folders() {
  std::vector<std::string> folders;
  auto list = setting("LIBRARY_PATH");
  if (!list) return folders;
  std::string_view rest = *list;
  while (!rest.empty()) {
    auto colon = rest.find(':');
    folders.emplace_back(rest.substr(0, colon));
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return folders;
}

}  // namespace

LibraryHandle load_library(std::string_view name, const void* near) {
  std::string file = library_file_name(name);
  if (fault_at_load(file)) return nullptr;
  if (file.find('/') != std::string::npos) return try_open(file);
  if (auto path = found_in({module_folder(near), program_folder()}, file)) return try_open(*path);
  return try_open(file);
}

LibraryHandle load_installed_library(std::string_view name, const void* near, uint32_t* error) {
  std::string file = library_file_name(name);
  std::vector<std::string> folders{module_folder(near)};
  for (auto& folder : configured_library_folders()) folders.push_back(std::move(folder));
  auto path = file.find('/') == std::string::npos ? found_in(folders, file) : std::optional<std::string>(file);
  if (path && access(path->c_str(), F_OK) != 0) path.reset();
  if (!path) {
    library_error = "no library folder holds " + file;
    if (error != nullptr) *error = kErrorModNotFound;
    return nullptr;
  }
  LibraryHandle handle = fault_at_load(file) ? nullptr : try_open(*path);
  if (handle == nullptr && error != nullptr) *error = kErrorBadExeFormat;
  return handle;
}

LibraryHandle loaded_library(std::string_view name) {
  return dlopen(library_file_name(name).c_str(), RTLD_NOW | RTLD_NOLOAD);
}

bool free_library(LibraryHandle handle) { return handle != nullptr && dlclose(handle) == 0; }

void* find_symbol(LibraryHandle handle, std::string_view name) {
  std::string plain(name);
  // "NAME@16": the Windows decoration of the argument size cannot exist in ELF.
  if (auto at = plain.rfind('@'); at != std::string::npos && at + 1 < plain.size()) {
    bool digits = true;
    for (size_t i = at + 1; i < plain.size(); ++i) digits &= std::isdigit(static_cast<unsigned char>(plain[i])) != 0;
    if (digits) plain.resize(at);
  }
  dlerror();
  void* symbol = dlsym(handle, plain.c_str());
  if (symbol == nullptr) {
    const char* error = dlerror();
    library_error = error ? error : "no symbol " + plain;
  }
  return symbol;
}

void* program_symbol(std::string_view program, std::string_view symbol) {
  auto plain = [](std::string_view name) {
    if (has_extension(name, ".exe")) name.remove_suffix(4);
    return name;
  };
  std::string path = executable_path();
  std::string_view file = std::string_view(path).substr(path.rfind('/') + 1);
  if (plain(file) != plain(program)) return nullptr;
  void* self = dlopen(nullptr, RTLD_NOW);
  if (self == nullptr) return nullptr;
  link_map* program_map = nullptr;
  dlinfo(self, RTLD_DI_LINKMAP, &program_map);
  void* found = dlsym(self, std::string(symbol).c_str());
  dlclose(self);
  // Only the program's own export counts, not one of a library it loaded.
  Dl_info info{};
  link_map* owner = nullptr;
  if (found == nullptr || dladdr1(found, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0) return nullptr;
  return owner == program_map ? found : nullptr;
}

void* find_own_symbol(LibraryHandle handle, std::string_view name) {
  void* symbol = find_symbol(handle, name);
  if (symbol == nullptr) return nullptr;
  link_map* library_map = nullptr;
  link_map* owner = nullptr;
  Dl_info info{};
  if (dlinfo(handle, RTLD_DI_LINKMAP, &library_map) != 0 ||
      dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0 || owner != library_map) {
    library_error = "no symbol " + std::string(name) + " of its own";
    return nullptr;
  }
  return symbol;
}

std::string last_library_error() { return library_error; }

}  // namespace platform::os
