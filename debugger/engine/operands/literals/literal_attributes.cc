// The descriptor of a literal value: category by value kind, the literal
// flag, the length and the code class.
#include "debugger/engine/operands/literals/literal_operands.h"
#include "debugger/engine/evaluation/moves/move_contract.h"
#include "debugger/engine/operands/syntax/value_records.h"
#include "debugger/engine/entries/queries/mode_settings.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/start_settings.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoValue = 18700;
constexpr uint16_t kUnknownKind = 18701;
constexpr uint16_t kCodeSetWord = 18702;
constexpr uint8_t kLiteralFlag = 0x02;

struct literal_entry {
  uint8_t category;
  uint32_t kind;
};
// The categories that have literals, lowest first.
constexpr literal_entry kLiteralCategories[] = {
    {17, kValueText}, {18, kValueNational}, {29, kValueBytes}, {31, kValueZoned}, {33, kValueExternalFloat},
    {34, kValueBoolean}, {39, kValueFigurative}, {91, kValueObjectRef},
};

bool code_switch() { return (ses_start().switches & kCodeSwitch) != 0; }

// The code class of a text by the session's code-set word, with `euc` for
// code set 1 and `utf8` for code set 2.
uint16_t by_code_set(uint16_t euc, uint16_t utf8) {
  switch (ses_modes().code_set) {
    case 0: return 1;
    case 1: return euc;
    case 2: return utf8;
    default: svc_abort(kCodeSetWord);
  }
}

}  // namespace

uint8_t opr_literal_category(uint32_t value_kind) {
  for (const literal_entry& e : kLiteralCategories)
    if (e.kind == value_kind) return e.category;
  svc_abort(kUnknownKind);
}

uint16_t opr_make_attribute(const void* value, item_desc** desc) {
  if (value == nullptr || desc == nullptr) svc_abort(kNoValue);
  const uint32_t kind = *static_cast<const uint32_t*>(value);
  const uint8_t category = opr_literal_category(kind);
  auto* made = static_cast<item_desc*>(svc_alloc(sizeof(item_desc), kWorkPool, 1, 0));
  if (made == nullptr) return 100;
  made->kind_code = kItemDescRecord;
  made->category = category;
  made->flags_1 = kLiteralFlag;
  switch (kind) {
    case kValueFigurative: break;
    case kValueObjectRef:
      made->length = 8;
      made->code_class = 0xF0;
      break;
    case kValueNational:
      made->length = mov_text_of(value).length;
      made->code_class = static_cast<const value_national*>(value)->form != 0
                             ? (code_switch() ? 0x83 : by_code_set(0x82, 6))
                             : by_code_set(2, 4);
      break;
    case kValueBytes:
      made->length = mov_text_of(value).length;
      made->code_class = code_switch() ? 0x83 : by_code_set(0x82, 4);
      break;
    default:
      made->length = mov_text_of(value).length;
      made->code_class = by_code_set(2, 4);
      break;
  }
  made->declared_length = made->length;
  *desc = made;
  return 0;
}

}  // namespace debugengine
