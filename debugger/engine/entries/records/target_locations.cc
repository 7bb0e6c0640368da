/*
 * Manages location records that own private copies of up to three texts, beside a plain offset and
 * address. Filling is all or nothing, and creating or copying a record builds on it, so a failure
 * at any text leaves no partial copies behind. Absent texts stay null throughout.
 */
#include "debugger/engine/entries/records/target_locations.h"

#include <initializer_list>

#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

// A copy of `text` into *slot; false only when a present text cannot be copied.
bool copy_into(counted_text** slot, uint16_t pool, const counted_text* text) {
  *slot = text != nullptr ? txt_copy(pool, text) : nullptr;
  return text == nullptr || *slot != nullptr;
}

}  // namespace

void loc_zero(tgt_location* location) { *location = tgt_location{}; }

// Old texts are overwritten, not freed, so a location already filled needs loc_clear first.
int loc_fill(tgt_location* location, uint16_t pool, const counted_text* module, const counted_text* section,
             const counted_text* third, uint32_t offset, uint64_t address) {
  // Zeroing first lets loc_clear run after a failure midway: slots not yet reached are null and
  // are skipped.
  loc_zero(location);
  if (!copy_into(&location->module, pool, module) || !copy_into(&location->section, pool, section) ||
      !copy_into(&location->third, pool, third)) {
    loc_clear(location);
    return 0;
  }
  location->offset = offset;
  location->address = address;
  return 1;
}

int loc_fill_from(tgt_location* location, uint16_t pool, const tgt_location* source) {
  return loc_fill(location, pool, source->module, source->section, source->third, source->offset,
                  source->address);
}

tgt_location* loc_new(uint16_t pool, const counted_text* module, const counted_text* section,
                      const counted_text* third, uint32_t offset, uint64_t address) {
  auto* location = static_cast<tgt_location*>(svc_alloc(sizeof(tgt_location), pool, 1, 0));
  if (location == nullptr) return nullptr;
  if (loc_fill(location, pool, module, section, third, offset, address) == 0) {
    // The failed fill has already released its text copies, so only the record itself is left to
    // free.
    svc_free(location);
    return nullptr;
  }
  return location;
}

tgt_location* loc_copy(uint16_t pool, const tgt_location* location) {
  return loc_new(pool, location->module, location->section, location->third, location->offset,
                 location->address);
}

void loc_clear(tgt_location* location) {
  for (counted_text* text : {location->module, location->section, location->third})
    if (text != nullptr) txt_free(text);
  // Nulls the freed pointers, so clearing again is harmless and the record can be refilled.
  loc_zero(location);
}

// Frees the record too, so it suits those from loc_new or loc_copy; one embedded in another
// structure takes loc_clear.
void loc_free(tgt_location* location) {
  loc_clear(location);
  svc_free(location);
}

}  // namespace debugengine
