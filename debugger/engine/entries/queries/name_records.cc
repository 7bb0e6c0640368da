#include "debugger/engine/entries/queries/name_records.h"

#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kUnknownQualifier = 12501;

uint16_t kind_code_of(const prog_qual* qualifier) {
  switch (qualifier->kind) {
    case kQualAll: return 0x3000;
    case kQualName: return 0x1000;
    case kQualNameStar: return qualifier->second_name != nullptr ? 0x1110 : 0x1400;
    case kQualNested: return 0x1100;
    case kQualClassStar: return 0x2400;
    case kQualObject: return 0x2300;
    case kQualFactory: return 0x2200;
    case kQualMethod: return 0x2100;
    default: svc_abort(kUnknownQualifier);
  }
}

// A NUL-terminated copy of `name` at `place` (an absent name copies as the
// empty text); false on memory shortage.
bool copy_name(const name_record* name, uint16_t pool, char** place) {
  *place = name != nullptr ? svc_name_to_cstr(name, pool) : static_cast<char*>(svc_alloc(1, pool, 1, 0));
  return *place != nullptr;
}

}  // namespace

int qry_make_name_record(const prog_qual* qualifier, prg_name_pair_record* record, uint16_t pool) {
  if (qualifier == nullptr || record == nullptr) svc_abort(kUnknownQualifier);
  record->kind_code = kind_code_of(qualifier);
  record->first = record->second = nullptr;
  const unsigned top = record->kind_code >> 12;
  const bool first_ok = (top != 1 && top != 2) || copy_name(qualifier->name, pool, &record->first);
  const bool second_ok =
      first_ok && (((record->kind_code >> 8) & 0xF) != 1 || copy_name(qualifier->second_name, pool, &record->second));
  if (second_ok) return 1;
  if (record->first != nullptr && pool != kCallerPool) svc_free(record->first);
  record->first = nullptr;
  return 0;
}

}  // namespace debugengine
