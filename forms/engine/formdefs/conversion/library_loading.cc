// Loading the outside iconv library into a conversion context: from the
// install folder of the sibling converter product, named in the settings
// store, or (method 3) "formiconv" through the platform's library search.
// A failure is remembered: every later load on the context fails at once.
#include <cstring>
#include <string>

#include "forms/engine/formdefs/formdefs.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/settings/registry.h"

namespace {

constexpr const char* kInstallKey = "SOFTWARE\\Karnell\\VANTOR\\Vantor";
constexpr const char* kInstallValue = "insdir";
constexpr const char* kEntryNames[] = {"iconv_open", "iconv_ext", "iconv", "iconv_error", "iconv_close"};

void** entries_of(MiconvContext* context) { return &context->iconv_open_entry; }

}  // namespace

FORMDEFS_API int32_t miconv_insdir(MiconvContext* context) {
  using namespace platform::os;
  std::memset(context->library_path, 0, sizeof context->library_path);
  RegistryKey key;
  if (open_key(registry_root(RegistryRoot::kLocalMachine), kInstallKey, KeyAccess::kRead, key) !=
      RegistryResult::kSuccess) {
    return 0;
  }
  // One byte stays free for the terminating zero.
  uint32_t size = sizeof context->library_path - 1;
  if (query_value(key, kInstallValue, nullptr, context->library_path, &size) != RegistryResult::kSuccess) {
    std::memset(context->library_path, 0, sizeof context->library_path);
    return 0;
  }
  return static_cast<int32_t>(std::strlen(context->library_path));
}

FORMDEFS_API int32_t miconv_loadlib(MiconvContext* context, int32_t kind) {
  using namespace platform::os;
  LibraryHandle library = nullptr;
  if (kind == 0) {
    // The folder value ends with its separator: the file name follows it.
    const std::string file = library_file_name("vantoriconv");
    const size_t folder = std::strlen(context->library_path);
    if (folder + file.size() >= sizeof context->library_path) return -1;
    std::memcpy(context->library_path + folder, file.c_str(), file.size() + 1);
    library = load_library(context->library_path);
    if (library == nullptr) context->library_path[0] = '\0';
  } else {
    library = load_library("formiconv", reinterpret_cast<const void*>(&miconv_loadlib));
  }
  if (library == nullptr) return -1;
  context->library = library;
  void** entries = entries_of(context);
  for (size_t i = 0; i < std::size(kEntryNames); ++i) {
    // The library's own exports only: never the C library's iconv entries.
    entries[i] = find_own_symbol(library, kEntryNames[i]);
    if (entries[i] == nullptr) {
      // Frees the library and clears the entries already found in it.
      miconv_unloadlib(context);
      return -1;
    }
  }
  return 0;
}

FORMDEFS_API int32_t miconv_unloadlib(MiconvContext* context) {
  if (context->library != nullptr) platform::os::free_library(context->library);
  context->library = nullptr;
  void** entries = entries_of(context);
  for (size_t i = 0; i < std::size(kEntryNames); ++i) entries[i] = nullptr;
  return 0;
}

FORMDEFS_API int32_t miconv_load(MiconvContext* context, uint8_t method) {
  if (context->loaded != 0) return 1;
  if (context->load_failed != 0) return -1;
  if (miconv_insdir(context) > 0 && miconv_loadlib(context, 0) == 0) {
    context->loaded = 1;
    return 1;
  }
  if (method == 3 && miconv_loadlib(context, 1) == 0) {
    context->loaded = 1;
    return 1;
  }
  context->load_failed = 1;
  return -1;
}
