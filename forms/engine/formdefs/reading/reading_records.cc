// The checks and resets of the reading API: a definition's usability, the
// levels each kind of reading knows, the records cleared for a new
// reading, and the constants of the header.
#include <cstring>

#include "forms/engine/formdefs/reading/definition_view.h"

namespace formdefs {
namespace {

// Callers use these functions around a reading: to ask whether a level is known for a kind, to
// judge a definition by its flags and version, to clear the handle's records, and to copy header
// values out. The table here drives the level check. frmdinit clears whole records, while
// frreadinit rewinds the progress of one kind so that its entries can be read again from the
// start.
constexpr uint8_t kHighestLevels[] = {0, 1, 3, 1, 2, 1};  // by kind
constexpr uint8_t kConstantsKind = 1;
constexpr uint8_t kItemsKind = 2;
constexpr uint8_t kAttributeNamesKind = 4;
constexpr uint8_t kResetKind = 5;
constexpr uint32_t kFlagsAt = 28;

}  // namespace
}  // namespace formdefs

FORMDEFS_API int32_t frflvchk(uint8_t kind, uint8_t level) {
  // Level 0 and kinds outside 1 to 5 give 0, apart from a level that is merely too high: kind 2
  // gives 1 for level 3 and kBadLevel for level 4.
  if (level == 0 || kind == 0 || kind >= sizeof formdefs::kHighestLevels) return 0;
  return level <= formdefs::kHighestLevels[kind] ? 1 : formdefs::kBadLevel;
}

FORMDEFS_API int32_t frmedchk(const uint8_t* const* definition) {
  if (definition == nullptr || *definition == nullptr) return 0;
  const uint8_t* header = *definition;
  if ((header[formdefs::kFlagsAt] & 0x20) != 0) return -2;
  const uint8_t version = header[formdefs::kHeaderVersion];
  const bool long_layout = (version & 0x80) != 0;
  // Bit 7 of the version selects the long layout, which has its own limit: 0x8E passes and 0x8F
  // gives -3, while in the short layout 17 passes and 18 gives -3.
  if (long_layout ? (version & 0x7F) > 14 : version > 17) return -3;
  return 1;
}

FORMDEFS_API int32_t frmdinit(FrmdHandle* handle) {
  if (handle == nullptr || handle->definition == nullptr) return 0;
  // Each record is optional and cleared only when the handle has one. Clearing the item also
  // rewinds its reading state.
  if (handle->constants != nullptr) std::memset(handle->constants, 0, sizeof(FrmdConstants));
  if (handle->item != nullptr) std::memset(handle->item, 0, sizeof(FrmdItem));
  if (handle->group != nullptr) std::memset(handle->group, 0, sizeof(FrmdGroup));
  if (handle->attribute_name != nullptr) std::memset(handle->attribute_name, 0, sizeof(FrmdAttrName));
  return static_cast<int32_t>(formdefs::native32(handle->definition + formdefs::kHeaderTotalLength));
}

FORMDEFS_API int32_t frreadinit(uint8_t level, FrmdHandle* handle, uint8_t kind) {
  using namespace formdefs;
  if (!level_fits(kResetKind, level)) return kBadLevel;
  if (kind != kItemsKind && kind != kAttributeNamesKind) return -6;
  if (handle == nullptr) return 0;
  if (kind == kItemsKind) {
    if (handle->item == nullptr) return 0;
    // The element last given out stays as it is.
    handle->item->reading_state = FrmdItemState{};
    return 1;
  }
  FrmdAttrName* record = handle->attribute_name;
  if (record == nullptr) return 0;
  record->named_end = 0;
  record->state = 0;
  record->section1_counter = 0;
  record->section21_position = 0;
  record->section17_position = 0;
  return 1;
}

FORMDEFS_API int32_t frmdcst(uint8_t level, FrmdHandle* handle, uint8_t* text) {
  using namespace formdefs;
  if (!level_fits(kConstantsKind, level)) return kBadLevel;
  if (handle == nullptr || handle->definition == nullptr || handle->constants == nullptr || text == nullptr) return 0;
  const DefinitionView view{handle->definition};
  FrmdConstants& c = *handle->constants;
  c = FrmdConstants{};
  c.code = view.byte(kHeaderCodeKind);
  c.version = view.byte(kHeaderVersion);
  c.flags = view.byte(kFlagsAt);
  // Bit 7 repeats the long layout mark of the version: version 0x8E with 0x07 in byte 29 gives
  // 0x83.
  c.flags2 = static_cast<uint8_t>((view.byte(29) & 3) | ((c.version & 0x80) != 0 ? 0x80 : 0));
  c.total_length = native32(view.header + kHeaderTotalLength);
  for (int j = 0; j < 3; ++j) c.values[j] = view.value16(20 + 2 * j);
  c.pair[0] = view.byte(158);
  c.pair[1] = view.byte(159);
  std::memcpy(c.bytes, view.header + 36, sizeof c.bytes);
  c.value46 = view.value16(46);
  return frmdtext(view, 0, nullptr, text);
}
