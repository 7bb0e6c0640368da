#include "web/services/iconv_location.h"

#include <cstdint>
#include <cstring>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/settings/registry.h"

namespace websub {
namespace {

constexpr uint32_t kInstallFolderRoom = 512;

}  // namespace

std::optional<std::string> installed_iconv_library() {
  using namespace platform::os;
  RegistryKey key;
  if (open_key(registry_root(RegistryRoot::kLocalMachine), "SOFTWARE\\Karnell\\VANTOR\\Vantor", KeyAccess::kRead,
               key) != RegistryResult::kSuccess) {
    return std::nullopt;
  }
  char folder[kInstallFolderRoom + 1] = {};
  uint32_t size = kInstallFolderRoom;
  if (query_value(key, "insdir", nullptr, folder, &size) != RegistryResult::kSuccess) return std::nullopt;
  std::string path = std::string(folder, strnlen(folder, size)) + "vantoriconv.DLL";
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? library_file_name(path)
                                    : path.substr(0, slash + 1) + library_file_name(path.substr(slash + 1));
}

}  // namespace websub
