// The storage extent of a reference and the storage length of a level.
#include <cstdint>

#include "debugger/engine/evaluation/access/access_messages.h"
#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

enum : uint32_t {
  kBadSubscript = 15210,
  kBadRefmod = 15211,
  kStrayBitOffset = 15212,
  kNoExtentArguments = 15213,
  kTableWithoutElement = 15214,
  kZeroLength = 15215,
  kBadLengthMode = 15216,
  kTwoBitOffsets = 15217,
};

constexpr uint8_t kFlagBitItem = 0x10;
constexpr uint8_t kFlagAlignedElements = 0x20;
constexpr uint32_t kSubscriptBitItem = 0x01;
constexpr uint32_t kSubscriptAligned = 0x02;

bool is_bit_item(const item_desc* desc) { return (desc->flags_1 & kFlagBitItem) != 0; }

const item_desc* last_of(const item_desc* chain) {
  while (chain->next != nullptr) chain = chain->next;
  return chain;
}

// Bytes covering `bits` bits from bit `first` of the first byte.
uint64_t covering(uint64_t first, uint64_t bits) { return (first + bits + 7) / 8; }

uint64_t level_length(const item_desc* desc, uint32_t length, int mode) {
  const bool whole = mode == 1 || mode == 3;
  if (whole && (desc->category == kCatPointer || desc->category == kCatTable)) {
    uint64_t bytes;
    if (!is_bit_item(desc)) {
      bytes = uint64_t{length} * desc->declared_maximum;
    } else if ((desc->flags_1 & kFlagAlignedElements) != 0) {
      bytes = (uint64_t{length} + 7) / 8 * desc->declared_maximum;
    } else {
      bytes = covering(desc->bit_offset, uint64_t{length} * desc->declared_maximum);
    }
    if (length == 0) svc_abort(kZeroLength);
    return bytes;
  }
  if (mode == 0 && length == 0 && desc->category != kCatGroup) svc_abort(kZeroLength);
  return is_bit_item(desc) ? covering(desc->bit_offset, length) : length;
}

uint32_t clip(uint64_t bytes) { return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes); }

}  // namespace

uint32_t nam_item_length(const item_desc* desc, int mode) {
  if (desc == nullptr) svc_abort(kNoExtentArguments);
  if (mode < 0 || mode > 3) svc_abort(kBadLengthMode);
  if (desc->category == kCatTable) {
    while (desc->next != nullptr && desc->next->category == kCatTable) desc = desc->next;
    if (desc->next == nullptr) svc_abort(kTableWithoutElement);
  }
  const bool declared = mode >= 2;
  auto length_of = [&](const item_desc* d) { return declared ? d->declared_length : d->length; };
  if ((mode == 1 || mode == 3) && desc->category == kCatPointer) {
    if (desc->next == nullptr) svc_abort(kTableWithoutElement);
    (void)level_length(desc->next, length_of(desc->next), mode);
  }
  return clip(level_length(desc, length_of(desc), mode));
}

uint16_t nam_item_extent(const item_desc* chain, const data_ref* ref, uint64_t* address, uint32_t* length,
                         msg_rec** message, uint32_t* first_bit) {
  if (chain == nullptr || ref == nullptr || address == nullptr || length == nullptr) svc_abort(kNoExtentArguments);
  const item_desc* item = last_of(chain);
  const bool bits = is_bit_item(item);
  uint64_t offset = 0;
  uint64_t bit_offset = 0;
  bool bit_offset_set = false;
  uint64_t bytes = item->length;
  for (const subscript_rec* s = ref->subscripts; s != nullptr; s = s->next) {
    if (s->maximum < s->minimum || s->value < s->minimum || s->value > s->maximum) svc_abort(kBadSubscript);
    const uint64_t steps = uint64_t{s->value} - s->minimum;
    if ((s->flags & kSubscriptBitItem) == 0) {
      offset += steps * s->element_length;
    } else if ((s->flags & kSubscriptAligned) != 0) {
      offset += steps * ((uint64_t{s->element_length} + 7) / 8);
    } else {
      if (bit_offset_set) svc_abort(kTwoBitOffsets);
      bit_offset_set = true;
      bit_offset = steps * s->element_length;
    }
  }
  if (bit_offset != 0 && !bits) svc_abort(kStrayBitOffset);
  uint32_t first = 0;
  const refmod_rec* refmod = ref->refmod;
  if (refmod != nullptr) {
    if (refmod->rightmost < refmod->leftmost || refmod->length < 1 ||
        uint64_t{refmod->leftmost} + refmod->length - 1 > refmod->rightmost || refmod->leftmost < 1)
      svc_abort(kBadRefmod);
    const uint64_t left = refmod->leftmost;
    if (item->category == kCatNational || item->category == kCatNationalText) {
      offset += 2 * left - 2;
      bytes = 2 * uint64_t{refmod->length};
    } else if (bits) {
      const uint64_t b = bit_offset + item->bit_offset + left - 1;
      first = static_cast<uint32_t>(b % 8);
      offset += b / 8;
      bytes = covering(first, refmod->length);
    } else {
      offset += left - 1;
      bytes = refmod->length;
    }
  } else if (bits) {
    const uint64_t b = bit_offset + item->bit_offset;
    first = static_cast<uint32_t>(b % 8);
    offset += b / 8;
    bytes = covering(first, item->length);
  }
  if (chain->category == kCatIndex || chain->category == kCatIndex2 || chain->category == kCatPointer)
    bytes = chain->length;
  // Computed in 64 bits from 32-bit parts, so none of these sums wraps.
  if (ref->address >= kUserSpaceEnd || offset >= kUserSpaceEnd || bytes > kMaxItemBytes ||
      ref->address + offset + bytes > kUserSpaceEnd) {
    if (message == nullptr) return 1;
    return acc_hand_back(message, kNoStorage, ref);
  }
  *address = ref->address + offset;
  *length = static_cast<uint32_t>(bytes);
  if (first_bit != nullptr) *first_bit = first;
  return 0;
}

}  // namespace debugengine
