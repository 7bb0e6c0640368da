/*
 * Steps through the named entries of a program's information record, one per call, with the
 * position held by the caller in *index and *cursor. Offsets taken from the record are compared
 * with its length before they are followed.
 */
#include "debugger/engine/program_model/programs/entry_names.h"

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/entries/records/counted_texts.h"

namespace debugengine {
namespace {

constexpr uint32_t kRecordHead = 60;
constexpr uint32_t kFixedEntry = 12;
constexpr uint32_t kNamedEntryHead = 16;

}  // namespace

int rec_next_entry_name(prg_node* program, int32_t* index, uint32_t* cursor, name_record** name, uint16_t pool) {
  *name = nullptr;
  const uint8_t* record = program->info_ref == 0 ? nullptr : dbi_area_span(program, program->info_ref, kRecordHead);
  if (record == nullptr) return 1;
  const int32_t length = get_s32(record);
  const int32_t count = get_s32(record + 24);
  if (length <= 0 || dbi_area_span(program, program->info_ref, static_cast<uint32_t>(length)) == nullptr) return 1;
  if (*index >= count) return 1;
  const uint64_t size = static_cast<uint32_t>(length);
  uint64_t at = *cursor;
  if (at == 0) {
    const uint32_t list = get_u32(record + 28);
    if (list == 0 || list + 4ull > size) return 1;
    const int16_t fixed = get_s16(record + list);
    if (fixed < 0) return 1;
    // The named entries follow the fixed ones: a list at offset 60 with 2 fixed entries puts the
    // first name at 60 + 4 + 2 * 12 = 88.
    at = list + 4ull + static_cast<uint64_t>(fixed) * kFixedEntry;
  }
  if (at + kNamedEntryHead > size) return 1;
  const int16_t name_length = get_s16(record + at + 14);
  if (name_length < 0 || at + kNamedEntryHead + static_cast<uint64_t>(name_length) > size) return 1;
  *name = svc_make_name(static_cast<uint16_t>(name_length), 0, record + at + kNamedEntryHead, pool);
  // Neither *cursor nor *index has moved yet, so the caller still stands at the same entry.
  if (*name == nullptr) return 100;
  *cursor = static_cast<uint32_t>(at + kNamedEntryHead + pad4(static_cast<uint32_t>(name_length)));
  ++*index;
  return 0;
}

}  // namespace debugengine
