#include "platform/os/files/file_permissions.h"

#include <unistd.h>

namespace platform::os {

bool may_read_and_write(const std::string& path) { return access(path.c_str(), R_OK | W_OK) == 0; }

}  // namespace platform::os
