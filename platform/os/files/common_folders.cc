#include "platform/os/files/common_folders.h"

#include "platform/os/settings/settings.h"

namespace platform::os {

std::optional<std::string> common_data_folder() {
  auto folder = setting("COMMON_DATA");
  if (!folder) return std::string("/var/lib");
  if (folder->empty()) return std::nullopt;
  return folder;
}

}  // namespace platform::os
