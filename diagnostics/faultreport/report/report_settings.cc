#include "diagnostics/faultreport/report/report_settings.h"

#include "diagnostics/faulthook/store/machine_key.h"
#include "platform/os/files/common_folders.h"

namespace faultreport {

std::string default_report_folder() {
  platform::os::RegistryKey key;
  std::string folder;
  if (faulthook::open_machine_key(kProgramKey, key) && faulthook::read_key_text(key, "DumpFolder", kFolderBytes, folder)) {
    return folder;
  }
  if (auto state = platform::os::user_state_folder()) return *state + kDefaultFolderTail;
  return {};
}

}  // namespace faultreport
