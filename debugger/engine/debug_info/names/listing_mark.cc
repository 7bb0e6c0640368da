/*
 * Decides through a chain of early exits whether a data item is left out: the expression class
 * comes first, then the record's flag word, its kind, the two optional context bytes and finally
 * its type.
 */
#include "debugger/engine/debug_info/names/listing_mark.h"

#include "debugger/engine/program_model/data/data_records.h"
#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/operands/typing/expression_checks.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoRecord = 13151;
constexpr uint16_t kListingMark = 0x0010;
constexpr uint16_t kGroupFlag = 0x4000;
constexpr uint8_t kUnnamedMember = 0x04;
constexpr uint8_t kAliasKind = 6;
constexpr uint8_t kDataKind = 1;
constexpr uint16_t kObjectReference = 141;

}  // namespace

int nam_is_excluded(const uint8_t* record, const uint8_t* operator_byte, const uint8_t* reference_flag,
                    const uint32_t* expression_class) {
  if (record == nullptr) svc_abort(kNoRecord);
  // Either register bit is enough, whatever the record holds, but a null record has already
  // aborted.
  if (expression_class != nullptr && (*expression_class & (kExprWhenRegister | kExprLineRegister)) != 0) return 1;
  const uint16_t flags = get_u16(record);
  if ((flags & kListingMark) != 0) return 1;
  const uint8_t kind = dd_kind(record);
  if (kind == kAliasKind || (reference_flag != nullptr && *reference_flag == 1) ||
      (operator_byte != nullptr && *operator_byte == '#'))
    return 1;
  const uint16_t type = dd_attribute(record);
  // The type alone does not exclude a group: 0x4000 must be set too, and the kind must be 1.
  if (kind == kDataKind && (type == 192 || type == kGroupItem) && (flags & kGroupFlag) != 0) return 1;
  if ((record[2] & kUnnamedMember) != 0) return 1;
  // Type 141 matters only for kind 1; with kind 5 the result is 0.
  return kind == kDataKind && type == kObjectReference ? 1 : 0;
}

}  // namespace debugengine
