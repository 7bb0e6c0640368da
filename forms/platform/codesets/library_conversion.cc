// Conversions to UCS-2 through the outside iconv library: the six slots of
// the context, registered by the caller with handles it opened and keeps.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

#include "forms/platform/api_locks.h"
#include "forms/platform/codesets/conversion_leaves.h"
#include "forms/platform/text_services.h"

namespace printplatform {
namespace {

constexpr size_t kLibraryRoom = 65535;

int slot_of(uint32_t key) {
  switch (key) {
    case 0x00005: return 0;
    case 0x10005:
    case 0xB0005: return 1;
    case 0x20005: return 2;
    case 0x30005:
    case 0x40005: return 3;
    case 0x50001: return 4;
    case 0x50000: return 5;
    default: return -1;
  }
}

void swap_pairs(uint8_t* bytes, size_t length) {
  for (size_t at = 0; at + 1 < length; at += 2) std::swap(bytes[at], bytes[at + 1]);
}

}  // namespace

// The library delivers big-endian UCS-2; the output is swapped for the
// platform order. A failure, or a count of irreversible conversions, makes
// the whole result the one substitution character (or -2 without one).
int32_t library_to_ucs2(ExZqTbl* context, uint32_t key, const uint8_t* source, size_t length, bool native,
                        Substitution substitution, Output out, Counts& counts) {
  counts = {};
  const int slot = slot_of(key);
  if (slot < 0 || context->iconv_slots[slot].valid == 0) return kNotRegistered;
  const ZqIconvSlot& registered = context->iconv_slots[slot];
  const size_t room = std::min(kLibraryRoom, out.room == kUnbounded ? kLibraryRoom : out.room - 2) & ~size_t{1};
  char* in = const_cast<char*>(reinterpret_cast<const char*>(source));
  char* put = reinterpret_cast<char*>(out.bytes);
  size_t in_left = length, out_left = room;
  size_t returned;
  {
    std::lock_guard<std::recursive_mutex> hold(*api_lock(0));
    returned = reinterpret_cast<IconvEntry>(registered.entry)(registered.handle, &in, &in_left, &put, &out_left);
  }
  if (returned == 0) {
    const size_t produced = room - out_left;
    if (native) swap_pairs(out.bytes, produced);
    out.bytes[produced] = out.bytes[produced + 1] = 0;
    counts.produced = static_cast<uint32_t>(produced);
    counts.consumed = static_cast<uint32_t>(length - in_left);
    return 0;
  }
  if (substitution.empty()) return kUnrepresentable;
  Counts own;
  if (system_to_ucs2(substitution.text, substitution.length, native, out, own) != 0 || own.produced == 0) {
    counts = {};
    return returned == static_cast<size_t>(-1) ? kNothingProduced : kSubstituteFailed;
  }
  counts.produced = own.produced;
  counts.consumed = static_cast<uint32_t>(substitution.length);
  return 0;
}

}  // namespace printplatform

using namespace printplatform;

PRINTPLATFORM_API int32_t ExZqCodRegAdrIconv(ExZqTbl* context, void* handle, uint32_t key, void* entry) {
  if (handle == nullptr || entry == nullptr) return 0;
  const int slot = slot_of(key);
  if (slot < 0) return 0;
  context->iconv_slots[slot] = ZqIconvSlot{handle, key, entry, 1};
  return 1;
}
