// Loading and unloading the overlay plug-in. Plug-in file names are 12
// characters, an 8-character stem whose last character is the mode letter,
// a dot and an extension; the library is looked for only among the
// installation's libraries, never along the system's search path.
#include <cstring>

#include "forms/overlay/loader/backdroploader.h"
#include "platform/os/libraries/dynamic_library.h"

namespace backdrop {
namespace {

constexpr size_t kPluginNameLength = 12;
constexpr size_t kModeLetterIndex = 7;

// The registry's letter only names a plug-in when it is a capital letter:
// any other character would change the name that is loaded in other ways.
char plugin_letter(int32_t mode_letter) {
  if (mode_letter >= 'A' && mode_letter <= 'Z') return static_cast<char>(mode_letter);
  return 'G';
}

}  // namespace
}  // namespace backdrop

BACKDROPLOADER_API int32_t foprintload(const char* file_name, int32_t mode_letter, int32_t* system_error,
                                       OverlayPluginHandle* handle) {
  if (system_error == nullptr || handle == nullptr || file_name == nullptr || file_name[0] == '\0') {
    return kOverlayBadArgument;
  }
  char name[backdrop::kPluginNameLength + 1] = {};
  std::strncpy(name, file_name, backdrop::kPluginNameLength);
  if (static_cast<uint8_t>(mode_letter) != ' ' && std::strlen(name) > backdrop::kModeLetterIndex) {
    name[backdrop::kModeLetterIndex] = backdrop::plugin_letter(static_cast<uint8_t>(mode_letter));
  }
  uint32_t error = 0;
  void* module = platform::os::load_installed_library(name, reinterpret_cast<const void*>(&foprintload), &error);
  if (module == nullptr) {
    *system_error = static_cast<int32_t>(error);
    return -1;
  }
  handle->module = module;
  return 0;
}

BACKDROPLOADER_API int32_t foprintdelete(OverlayPluginHandle* handle) {
  if (handle == nullptr) return 0;
  if (handle->module != nullptr) platform::os::free_library(handle->module);
  handle->module = nullptr;
  return 0;
}
