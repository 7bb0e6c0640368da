// The default printer: the print system's default destination. Older
// platforms read the system profile's "device" entry, which this system
// does not keep: there is then no default printer.
#include "forms/platform/api_members.h"
#include "forms/platform/text_services.h"

using namespace printplatform;

PRINTPLATFORM_API int32_t ExZqPrtGetDefault(char* name, uint32_t size, uint32_t* error) {
  uint32_t local = 0;
  if (error == nullptr) error = &local;
  const int32_t platform_class = ExZqEnvPlatform(nullptr, nullptr, nullptr, error);
  if (name == nullptr || size == 0) return 0;
  if (platform_class == 6 || platform_class == 7) {
    uint32_t room = size;
    if (ExApi_GetDefaultPrinter(name, &room, error) != 0) return 1;
  }
  name[0] = '\0';
  return 0;
}
