// Folders that the system keeps for all users' programs.
#pragma once

#include <optional>
#include <string>

namespace platform::os {

// The common application data folder, shared by all users: the setting
// COBPLAT_COMMON_DATA (set but empty: none), default "/var/lib". The
// folder is named, not created.
std::optional<std::string> common_data_folder();

}  // namespace platform::os
