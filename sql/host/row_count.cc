/*
 * Finds how many rows a statement's host-variable arrays take part with, and looks up connection
 * options. The count starts as the array size in the static statement record and may be replaced
 * by a program variable, which is then checked against that size. Statements without a usable
 * record keep the default of one row.
 */
#include "sql/host/row_count.h"

#include <cstring>

#include "sql/diagnostics/own_codes.h"
#include "sql/diagnostics/report.h"

namespace embsql {
namespace {

constexpr uint8_t kLongReferenceLevel = kSqlLongReferenceLevel;
constexpr uint8_t kCountFromVariable = 0xC0;
constexpr uint8_t kNativeCountType = 35;
// The parameters of statement code 5 are never arrays.
constexpr int32_t kSingleRowParameters = 5;

// The base of relative addresses: the object's data for a statement of an
// object method, else the program's.
const uint8_t* data_base(const Request& request) {
  if (request.block->object_key != nullptr && request.rcb != nullptr) {
    return static_cast<const uint8_t*>(request.rcb->current_frame);
  }
  return static_cast<const uint8_t*>(request.thread->work_area_base);
}

// The type is the fourth byte of the attributes field. A native count is copied with memcpy, so it
// needs no alignment; any other type is read as four big-endian bytes: 00 00 01 2C gives 300, and
// FF FF FF FF gives -1, which row_count refuses.
int64_t count_variable(const Request& request, const SqlStaticStatement& record) {
  const uint8_t* at = data_base(request) + record.count_offset;
  uint8_t type;
  std::memcpy(&type, reinterpret_cast<const uint8_t*>(&record.count_attributes) + 3, 1);
  if (type == kNativeCountType) {
    int32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
  }
  return static_cast<int32_t>(static_cast<uint32_t>(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3]);
}

}  // namespace

int row_count(const Request& request, bool parameters, RowCount& count) {
  count = RowCount{};
  const SqlStaticStatement* record = request.block->static_statement;
  if (request.thread->format_level < kLongReferenceLevel || record == nullptr) return 0;
  if (parameters && request.block->code == kSingleRowParameters) return 0;
  int64_t rows = record->array_size;
  if (record->count_kind == kCountFromVariable) {
    rows = count_variable(request, *record);
    // A count equal to the array size passes; a larger one would make the slots be filled from
    // beyond the array.
    if (rows > static_cast<int64_t>(record->array_size)) {
      report_own(request, kRowCountAboveArray);
      return -1;
    }
  }
  if (rows < 1) {
    report_own(request, kRowCountBelowOne);
    return -1;
  }
  count.rows = static_cast<uint64_t>(rows);
  count.from_record = true;
  return 0;
}

// The first present slot with the option wins. The -1 keeps an unset option apart from
// kBehaviourOff, which is 0.
int64_t behaviour_option(const SqlConnectionEntry& entry, uint16_t option) {
  for (const SqlOptionSlot& slot : entry.behaviour_options) {
    if (slot.present && slot.option == option) return slot.value;
  }
  return -1;
}

}  // namespace embsql
