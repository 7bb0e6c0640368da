// Questions about a read overlay: the members of a group, the group type,
// and the resolution an EBCDIC overlay was made for.
#include <cstring>

#include "forms/engine/formdefs/formdefs.h"
#include "forms/overlay/overlay.h"

namespace backdrop {
namespace {

constexpr uint32_t kMemberNameCodeOffset = 196;
constexpr uint32_t kResolutionOffset = 214;
constexpr int32_t kKanaTable = 1;

struct ResolutionCode {
  uint8_t ebcdic[4];
  int16_t dpi;
};
constexpr ResolutionCode kResolutions[] = {
    {{0xD7, 0xF1, 0xF6, 0xF0}, 160},  // P160
    {{0xD7, 0xF2, 0xF4, 0xF0}, 240},  // P240
    {{0xD7, 0xF4, 0xF0, 0xF0}, 400},  // P400
};

}  // namespace
}  // namespace backdrop

using namespace backdrop;

BACKDROP_API int32_t pcom_fogetid(const uint8_t* buffer, uint8_t member, char* name) {
  if (buffer == nullptr || name == nullptr) return kOverlayBadArgument;
  if (member == 0 || member > buffer[kOverlayMemberCountOffset]) return kOverlayPastData;
  const uint8_t* stored = buffer + kOverlayHeaderSize + 8u * member;
  if (buffer[kMemberNameCodeOffset] != 0) {
    std::memcpy(name, stored, 8);
  } else {
    MiconvContext conversion{};
    uint32_t produced = 0;
    uint8_t converted[8] = {};
    // Mixed YMK text of the kana set; method 0: the library when installed.
    int32_t result = ebymktosjis(stored, 8, converted, 8, &produced, kKanaTable, 3, "_", "\x81\x51", 0, &conversion);
    miconv_relase(&conversion);
    if (result != 0) return result;
    std::memcpy(name, converted, 8);
  }
  for (int i = 0; i < 8; ++i) {
    if (name[i] == ' ') name[i] = '\0';
  }
  return kOverlayOk;
}

BACKDROP_API int32_t pcom_fogetgrptype(const uint8_t* buffer, uint8_t* group_type) {
  if (buffer == nullptr || group_type == nullptr) return kOverlayBadArgument;
  *group_type = buffer[kOverlayGroupTypeOffset] == 0xF1 ? 1 : 2;
  return kOverlayOk;
}

BACKDROP_API int16_t pcom_foprint_getdpi(const uint8_t* buffer, int16_t code_type) {
  if (buffer == nullptr) return kOverlayBadArgument;
  if (code_type == 2 || code_type == 3) return 0;  // ASCII overlays: no resolution of their own
  if (code_type != 1) return kOverlayPastData;
  for (const ResolutionCode& code : kResolutions) {
    if (std::memcmp(buffer + kResolutionOffset, code.ebcdic, 4) == 0) return code.dpi;
  }
  return kOverlayPastData;
}
