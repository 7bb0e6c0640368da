// The platform class of the running system, from the version query; asked
// afresh on every call.
#include <cstring>

#include "forms/platform/api_members.h"

using namespace printplatform;

PRINTPLATFORM_API int32_t ExZqEnvPlatform(uint32_t* major, uint32_t* minor, uint32_t* build, uint32_t* error) {
  OsVersionInfo info{};
  info.size = 148;
  uint32_t local = 0;
  if (error == nullptr) error = &local;
  if (ExApi_GetVersionEx(&info, error) == 0) return -1;
  int32_t platform_class = -1;
  if (info.platform_id == kWin32Windows) {
    platform_class = info.minor == 0 ? 0 : 1;
  } else if (info.platform_id == kWin32Nt) {
    if (info.major <= 3) {
      platform_class = 2;
    } else if (info.major == 4) {
      const char* pack = info.service_pack;
      if (!std::strcmp(pack, "Service Pack 1") || !std::strcmp(pack, "Service Pack 2") ||
          !std::strcmp(pack, "Service Pack 3")) {
        platform_class = 3;
      } else {
        platform_class = !std::strcmp(pack, "Service Pack 4") ? 4 : 5;
      }
    } else if (info.major == 5) {
      platform_class = info.minor == 0 ? 6 : 7;
    } else {
      platform_class = 7;
    }
  } else {
    *error = 0;
    return -1;
  }
  if (major != nullptr) *major = info.major;
  if (minor != nullptr) *minor = info.minor;
  // The Windows 95 family repeats the major and minor version in the high word, so only the low
  // word is handed out.
  if (build != nullptr) *build = info.build & 0xFFFF;
  return platform_class;
}
