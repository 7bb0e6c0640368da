// The default printer: the print system's default destination on NT 5 and
// later; older platforms, and a newer one that gives no answer, read the
// system profile's "device" entry ("name,driver,port"), whose name part is
// the printer.
#include <cstring>
#include <string_view>

#include "forms/platform/api_members.h"
#include "forms/platform/error_numbers.h"
#include "forms/platform/text_services.h"

using namespace printplatform;

namespace {

constexpr uint32_t kErrorMoreData = 234;
// Room for the profile's entry; a name longer than a printer name can be
// is not one.
constexpr uint32_t kDeviceEntryRoom = 4096;

// The printer named by the system profile, when it fits `size` bytes with
// its terminator; a name cut by the entry's room is no name.
bool profile_printer(char* name, uint32_t size, uint32_t* error) {
  char entry[kDeviceEntryRoom];
  const uint32_t length = ExApi_GetProfileString("windows", "device", ",,,", entry, sizeof entry, error);
  const std::string_view device(entry, length);
  const size_t comma = device.find(',');
  if (comma == std::string_view::npos && *error == kErrorMoreData) return false;
  const std::string_view printer = device.substr(0, comma);
  if (printer.empty()) return false;
  if (printer.size() >= size) {
    *error = kErrorInsufficientBuffer;
    return false;
  }
  std::memcpy(name, printer.data(), printer.size());
  name[printer.size()] = '\0';
  return true;
}

}  // namespace

PRINTPLATFORM_API int32_t ExZqPrtGetDefault(char* name, uint32_t size, uint32_t* error) {
  uint32_t local = 0;
  if (error == nullptr) error = &local;
  const int32_t platform_class = ExZqEnvPlatform(nullptr, nullptr, nullptr, error);
  if (name == nullptr || size == 0) return 0;
  if (platform_class == 6 || platform_class == 7) {
    uint32_t room = size;
    if (ExApi_GetDefaultPrinter(name, &room, error) != 0) return 1;
  }
  if (profile_printer(name, size, error)) return 1;
  name[0] = '\0';
  return 0;
}
