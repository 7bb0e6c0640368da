// The registry of DBQ_BRK's subcommand IDs: one record per call, ascending
// by ID, each with copies of the operand's parts the stop handling needs.
// An ID lives while a breakpoint of it is set or an operand of it waits
// for its program; the end of a command reports and drops the others.
#include <cstdint>

#include "debugger/engine/points/breakpoints/point_book.h"
#include "debugger/engine/points/breakpoints/point_counts.h"
#include "debugger/engine/points/breakpoints/point_errors.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"

namespace debugengine {
namespace {

constexpr uint16_t kBreakpointLimit = 4086;

struct operand_copies {
  code_list* stmt_kinds = nullptr;
  counted_text* condition = nullptr;
  parsed_cmd* operand = nullptr;
  level_rec* level = nullptr;
};

void free_copies(operand_copies& copies) {
  if (copies.stmt_kinds != nullptr) svc_free(copies.stmt_kinds);
  if (copies.condition != nullptr) svc_free(copies.condition);
  opr_free_parse(copies.operand);
  if (copies.level != nullptr) opr_free_level_list(copies.level);
  copies = {};
}

// Copies in the order statement kinds, condition, operand, level; false on
// a memory shortage, with nothing kept. The operand is copied alone, not
// the records that follow it.
bool make_copies(const code_list* stmt_kinds, const counted_text* condition, const parsed_cmd* operand,
                 const level_rec* level, operand_copies& copies) {
  int status = 0;
  if (stmt_kinds != nullptr) status = opr_copy_code_list(stmt_kinds, kKeptPool, &copies.stmt_kinds);
  if (status == 0 && condition != nullptr) status = opr_copy_text(condition, kKeptPool, &copies.condition);
  if (status == 0 && operand != nullptr) {
    parsed_cmd alone = *operand;
    alone.next = nullptr;
    status = opr_copy_parse(&alone, kKeptPool, &copies.operand);
  }
  if (status == 0 && level != nullptr) status = opr_copy_level_list(level, kKeptPool, &copies.level);
  if (status == 0) return true;
  free_copies(copies);
  return false;
}

void free_record(subid_record* record) {
  operand_copies copies{record->stmt_kinds, record->condition, record->operand, record->level};
  free_copies(copies);
  svc_free(record);
}

subid_record& registered(uint16_t id) {
  subid_record* record = subid_find(id);
  if (record == nullptr) svc_abort(kUnregisteredId);
  return *record;
}

uint16_t state_bit(uint16_t deferred) { return deferred != 0 ? kIdDeferred : kIdSetInProgram; }

}  // namespace

uint16_t pnt_make_record(uint16_t location_kind, const code_list* stmt_kinds, const counted_text* condition,
                         const parsed_cmd* operand, const level_rec* level, uint32_t interval, bool* full) {
  if (full != nullptr) *full = false;
  // The lowest free ID: the first gap of the ascending list, or its end.
  subid_record** link = &ses_points().subcommand_ids;
  uint32_t candidate = 1;
  while (*link != nullptr && (*link)->id == candidate) {
    ++candidate;
    link = &(*link)->next;
  }
  if (candidate > UINT16_MAX) {
    // Every ID is held by a live call: none is given twice.
    svc_add_message(kBreakpointLimit, "%u", static_cast<unsigned>(UINT16_MAX));
    if (full != nullptr) *full = true;
    return 0;
  }
  operand_copies copies;
  if (!make_copies(stmt_kinds, condition, operand, level, copies)) return 0;
  auto* record = static_cast<subid_record*>(svc_alloc(sizeof(subid_record), kKeptPool, 1, 0));
  if (record == nullptr) {
    free_copies(copies);
    return 0;
  }
  *record = {*link, static_cast<uint16_t>(candidate), 0, copies.stmt_kinds, copies.condition, copies.operand,
             copies.level, interval, static_cast<uint16_t>(location_kind & 0x0F)};
  *link = record;
  return record->id;
}

subid_record* subid_find(uint16_t id) {
  subid_record* record = ses_points().subcommand_ids;
  while (record != nullptr && record->id < id) record = record->next;
  return record != nullptr && record->id == id ? record : nullptr;
}

void subid_mark(uint16_t id, uint16_t deferred) { registered(id).state |= state_bit(deferred); }

void subid_unmark(uint16_t id, uint16_t deferred) {
  registered(id).state &= static_cast<uint16_t>(~state_bit(deferred));
}

int subid_update_record(uint16_t id, const code_list* stmt_kinds, const counted_text* condition,
                        const parsed_cmd* operand, const level_rec* level, uint32_t interval) {
  subid_record& record = registered(id);
  operand_copies fresh;
  if (!make_copies(stmt_kinds, condition, operand, level, fresh)) return 0;
  operand_copies old{record.stmt_kinds, record.condition, record.operand, record.level};
  free_copies(old);
  record.stmt_kinds = fresh.stmt_kinds;
  record.condition = fresh.condition;
  record.operand = fresh.operand;
  record.level = fresh.level;
  record.interval = interval;
  return 1;
}

CID* subid_invalid_list() {
  uint32_t count = 0;
  for (const subid_record* r = ses_points().subcommand_ids; r != nullptr; r = r->next)
    if (r->state == 0) ++count;
  if (count == 0) return nullptr;
  auto* list = static_cast<CID*>(
      svc_alloc(static_cast<uint32_t>(sizeof(uint16_t) * (count + 1)), kCallerPool, 0, 0));
  list->count = static_cast<uint16_t>(count);
  uint16_t* id = list->ids;
  for (const subid_record* r = ses_points().subcommand_ids; r != nullptr; r = r->next)
    if (r->state == 0) *id++ = r->id;
  return list;
}

void subid_purge() {
  subid_record** link = &ses_points().subcommand_ids;
  while (*link != nullptr) {
    subid_record* record = *link;
    if (record->state != 0) {
      link = &record->next;
      continue;
    }
    *link = record->next;
    free_record(record);
  }
}

}  // namespace debugengine
