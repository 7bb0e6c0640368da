// The install folder comes from "Directory" under SOFTWARE\Karnell\Install\Zeld
// and ends with its separator; the message file is that folder followed
// directly by the library's file name. Registering writes "EventMessageFile"
// and "TypesSupported" under the event-log key of the source; stopping
// deletes the key. Neither shows a message when the store refuses the
// change (a store the user may not write): the program's exit code tells.
#include "forms/platform/eventsrc/eventsrc_app.h"

#include <cstring>
#include <optional>
#include <string>

#include "forms/platform/eventsrc/eventsrc_dialog.h"
#include "platform/os/messages/message_box.h"
#include "platform/os/settings/registry.h"

namespace eventsrc {
namespace {

namespace os = platform::os;

constexpr const char* kInstallKey = "SOFTWARE\\Karnell\\Install\\Zeld";
constexpr const char* kSourcesKey = "SYSTEM\\CurrentControlSet\\Services\\Eventlog\\Application";
constexpr const char* kSourceName = "Zeld";
constexpr const char* kMessageFileName = "libprintjournal.so";
constexpr uint32_t kInstallValueBuffer = 512;
constexpr uint32_t kAllEntryTypes = 7;   // error, warning and information

os::RegistryKey local_machine() { return os::registry_root(os::RegistryRoot::kLocalMachine); }

// The install folder, or nothing when the product is not installed (no
// key, no value, a value too long for its buffer or not a text).
std::optional<std::string> install_folder() {
  os::RegistryKey key;
  if (os::open_key(local_machine(), kInstallKey, os::KeyAccess::kRead, key) != os::RegistryResult::kSuccess)
    return std::nullopt;
  char buffer[kInstallValueBuffer] = {};
  uint32_t size = sizeof buffer;
  uint32_t type = 0;
  if (os::query_value(key, "Directory", &type, buffer, &size) != os::RegistryResult::kSuccess) return std::nullopt;
  if (type != os::kValueString && type != os::kValueExpandString) return std::nullopt;
  return std::string(buffer, strnlen(buffer, size));
}

bool register_source(const std::string& message_file) {
  os::RegistryKey key;
  if (os::create_key(local_machine(), std::string(kSourcesKey) + "\\" + kSourceName, os::KeyAccess::kReadWrite, key,
                     nullptr) != os::RegistryResult::kSuccess)
    return false;
  const uint32_t types = kAllEntryTypes;
  const bool file_set = os::set_value(key, "EventMessageFile", os::kValueExpandString,
                                      std::string_view(message_file.c_str(), message_file.size() + 1)) ==
                        os::RegistryResult::kSuccess;
  const bool types_set = os::set_value(key, "TypesSupported", os::kValueNumber,
                                       std::string_view(reinterpret_cast<const char*>(&types), sizeof types)) ==
                         os::RegistryResult::kSuccess;
  return file_set && types_set;
}

// A source that is not registered is no failure.
bool remove_source() {
  os::RegistryKey parent;
  os::RegistryResult opened = os::open_key(local_machine(), kSourcesKey, os::KeyAccess::kReadWrite, parent);
  if (opened == os::RegistryResult::kNotFound) return true;
  if (opened != os::RegistryResult::kSuccess) return false;
  os::RegistryResult deleted = os::delete_key(parent, kSourceName);
  return deleted == os::RegistryResult::kSuccess || deleted == os::RegistryResult::kNotFound;
}

}  // namespace

bool CEventsrcApp::InitInstance() {
  CEventsrcDlg dialog;
  std::optional<std::string> folder = install_folder();
  if (!folder) {
    os::message_box("Zeld is not installed.", "Eventlog Switcher", {os::BoxButtons::kOk, os::BoxIcon::kError});
    return false;
  }
  const std::string message_file = *folder + kMessageFileName;
  switch (dialog.DoModal()) {
    case kStartLogging: failed_ = !register_source(message_file); break;
    case kStopLogging: failed_ = !remove_source(); break;
    default: break;   // the dialog was not shown
  }
  return false;
}

}  // namespace eventsrc
