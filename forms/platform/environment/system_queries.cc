// The platform's code sets, the country and the country texts of a
// context.
#include "forms/aux/charwidths/charwidths.h"
#include "forms/platform/api_locks.h"
#include "forms/platform/text_services.h"

using namespace printplatform;

PRINTPLATFORM_API int32_t ExZqEnvUnicodeSys(uint32_t* error) {
  const int32_t platform_class = ExZqEnvPlatform(nullptr, nullptr, nullptr, error);
  if (platform_class == -1) return -1;
  return platform_class >= 4 ? 1 : 0;
}

PRINTPLATFORM_API int32_t ExZqEnvSystemCode() { return kCodeShiftJis; }

PRINTPLATFORM_API int32_t ExZqEnvSystemlocaleCode() { return 0; }

PRINTPLATFORM_API int32_t ExZqEnvGetLand() {
  ApiLockGuard hold;
  return MdfGetCountryCode() == 81 ? 0 : 1;
}

PRINTPLATFORM_API void ExZqEnvGetDoubleSpace(ExZqTbl* context, uint8_t* first, uint8_t* second, int8_t code_set) {
  const ZqCountryInfo& country = context->country;
  if (code_set == kCodeUcs2Big || code_set == kCodeUcs2Little) {
    const bool low_first = code_set == ExZqEnvByteOrder();
    *first = country.ucs2_space[low_first ? 0 : 1];
    *second = country.ucs2_space[low_first ? 1 : 0];
    return;
  }
  *first = static_cast<uint8_t>(country.double_space[0]);
  *second = static_cast<uint8_t>(country.double_space[1]);
}

PRINTPLATFORM_API const char* ExZqEnvGetWindowTitle(ExZqTbl* context) { return context->country.window_title; }
PRINTPLATFORM_API const char* ExZqEnvGetPrinting(ExZqTbl* context) { return context->country.printing; }
PRINTPLATFORM_API const char* ExZqEnvGetCancelButton(ExZqTbl* context) { return context->country.cancel_button; }
PRINTPLATFORM_API const char* ExZqEnvGetMinchoFont(ExZqTbl* context) { return context->country.mincho_font; }
PRINTPLATFORM_API const char* ExZqEnvGetGothicFont(ExZqTbl* context) { return context->country.gothic_font; }
