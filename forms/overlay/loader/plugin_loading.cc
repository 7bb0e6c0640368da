// Loading and unloading the overlay plug-in. Plug-in file names are 12
// characters, an 8-character stem whose last character is the mode letter,
// a dot and an extension; the library is looked for only among the
// installation's libraries, never along the system's search path.
#include <strings.h>

#include <cstring>

#include "forms/overlay/loader/backdroploader.h"
#include "platform/os/libraries/dynamic_library.h"

namespace backdrop {
namespace {

constexpr size_t kPluginNameLength = 12;
constexpr size_t kModeLetterIndex = 7;

// The plug-ins of this system: one name pair that differs only in the mode
// letter, each name standing for its library. Any other name (a stand-in,
// a test plug-in) is the library of that name.
struct PluginName {
  const char* name;
  const char* library;
};
constexpr PluginName kPluginNames[] = {
    {"backdrpG.dll", "backdroppaint"},
    {"backdrpF.dll", "backdropcmds"},
};

const char* library_of(const char* name) {
  for (const PluginName& plugin : kPluginNames) {
    if (strcasecmp(plugin.name, name) == 0) return plugin.library;
  }
  return name;
}

// A plug-in name is a file name of the installation: no folder in it, and
// a stem long enough for the mode letter to replace its last character.
bool usable_name(const char* name) {
  return std::strlen(name) > kModeLetterIndex && std::strpbrk(name, "/\\") == nullptr;
}

bool usable_letter(int32_t mode_letter) {
  return mode_letter == ' ' || (mode_letter >= 'A' && mode_letter <= 'Z');
}

}  // namespace
}  // namespace backdrop

BACKDROPLOADER_API int32_t foprintload(const char* file_name, int32_t mode_letter, int32_t* system_error,
                                       OverlayPluginHandle* handle) {
  if (system_error == nullptr || handle == nullptr || file_name == nullptr) return kOverlayBadArgument;
  char name[backdrop::kPluginNameLength + 1] = {};
  std::strncpy(name, file_name, backdrop::kPluginNameLength);
  if (!backdrop::usable_name(name) || !backdrop::usable_letter(mode_letter)) return kOverlayBadArgument;
  if (mode_letter != ' ') name[backdrop::kModeLetterIndex] = static_cast<char>(mode_letter);
  uint32_t error = 0;
  void* module = platform::os::load_installed_library(backdrop::library_of(name),
                                                      reinterpret_cast<const void*>(&foprintload), &error);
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
