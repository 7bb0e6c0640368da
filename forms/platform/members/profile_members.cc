// Profile strings from the callers' INI files. A file named without a
// folder lives in the folder the callers' system calls the Windows folder:
// the setting COBPLAT_WINDOWS_FOLDER, else ~/.local/share/cobrt/windows.
// The system profile is "win.ini" there; when it names no printer in
// "device" of section "windows", the print system's default printer is that
// value ("name,winspool,port"). Locked always.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/error_numbers.h"
#include "forms/platform/members/profile_text.h"
#include "platform/os/settings/settings.h"
#include "platform/print/printers.h"
#include "platform/os/files/common_folders.h"

using namespace printplatform;

namespace {

constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorMoreData = 234;

std::string windows_folder() {
  if (auto folder = platform::os::setting("WINDOWS_FOLDER")) return *folder;
  return platform::os::home_or_own_folder().value_or(".") + "/.local/share/cobrt/windows";
}

std::string profile_path(const char* file) {
  const std::string name = file == nullptr ? "win.ini" : file;
  if (name.find_first_of("/\\") != std::string::npos) return name;
  return windows_folder() + "/" + name;
}

std::optional<std::string> read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Copies one text (cut to size - 1) or a list of texts, each ending in a
// null and the list in a second one (cut to size - 2): the characters
// copied without the last null.
uint32_t copy_out(const std::string& text, bool list, char* out, uint32_t size) {
  if (out == nullptr || size == 0) return 0;
  const uint32_t room = list ? (size < 2 ? 0 : size - 2) : size - 1;
  if (text.size() > room) set_call_error(kErrorMoreData);
  const uint32_t kept = std::min<uint32_t>(static_cast<uint32_t>(text.size()), room);
  memcpy(out, text.data(), kept);
  out[kept] = '\0';
  if (list && size >= 2) out[kept + 1] = '\0';
  return kept;
}

std::string joined(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += name + '\0';
  return list;
}

uint32_t profile_string(const char* section, const char* key, const char* fallback, char* out, uint32_t size,
                        const char* file, bool system) {
  const std::optional<std::string> text = read_whole(profile_path(file));
  const std::string_view contents = text ? std::string_view(*text) : std::string_view();
  if (section == nullptr) return copy_out(joined(profile_sections(contents)), true, out, size);
  if (key == nullptr) {
    auto keys = profile_keys(contents, section);
    if (!keys) set_call_error(kErrorFileNotFound);
    return copy_out(keys ? joined(*keys) : std::string(), true, out, size);
  }
  std::optional<std::string> value = profile_value(contents, section, key);
  if (!value && system && strcasecmp(section, "windows") == 0 && strcasecmp(key, "device") == 0) {
    if (auto printer = platform::print::default_printer()) value = printer->name + ",winspool," + printer->port;
  }
  if (!value) {
    set_call_error(kErrorFileNotFound);
    std::string given = fallback == nullptr ? "" : fallback;
    given.erase(given.find_last_not_of(' ') + 1);
    value = given;
  }
  return copy_out(*value, false, out, size);
}

}  // namespace

PRINTPLATFORM_API uint32_t ExApi_GetPrivateProfileString(const char* section, const char* key, const char* fallback,
                                                         char* out, uint32_t size, const char* file,
                                                         uint32_t* error) {
  return wrapped_call(always("ExApi_GetPrivateProfileString"), error,
                      [&] { return profile_string(section, key, fallback, out, size, file, false); });
}

PRINTPLATFORM_API uint32_t ExApi_GetProfileString(const char* section, const char* key, const char* fallback,
                                                  char* out, uint32_t size, uint32_t* error) {
  return wrapped_call(always("ExApi_GetProfileString"), error,
                      [&] { return profile_string(section, key, fallback, out, size, nullptr, true); });
}
