/*
 * Turns the text of a thread operand into a thread_list that stands for all threads, the selected
 * ones or a single number. The flags of the syntax entry decide which spellings are allowed and
 * which messages a refusal uses. The result is 0 with a list, 1 with a message, or 100 when an
 * allocation fails.
 */
#include "debugger/engine/operands/syntax/lexical_texts.h"
#include "debugger/engine/operands/syntax/program_qualifiers.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoThreadText = 12120;

}  // namespace

int opr_parse_thread(const uint8_t* text, uint32_t length, const syntax_entry* entry, thread_list** list) {
  if (text == nullptr || length == 0 || entry == nullptr || list == nullptr) svc_abort(kNoThreadText);
  const bool positional = (entry->flags_1 & kEntryPositional) != 0;
  const int width = static_cast<int>(length);
  const char* bytes = reinterpret_cast<const char*>(text);
  uint8_t kind = kThreadNumber;
  uint32_t number = 0;
  if (length == 1 && text[0] == '&' && (entry->flags_3 & kEntryAmpersand) != 0) {
    kind = kThreadsSelected;
  } else if (length == 1 && text[0] == '*' && (entry->flags_2 & kEntryStar) != 0) {
    kind = kThreadsAll;
  } else {
    // An entry that takes no numbers gets the same result as text that is not a number, so "2" is
    // then refused just like "x1".
    const int parsed = (entry->flags_3 & kEntryNumbers) != 0 ? svc_parse_uint(text, length, &number) : 1;
    if (parsed == 1) {
      if (positional)
        svc_add_message(273, "%.*s", width, bytes);
      else
        svc_add_message(289, "%.*s%.*s", 6, "THREAD", width, bytes);
      return 1;
    }
    // Zero shares the message of a value that does not fit: 4294967296 is one past the 32-bit
    // range.
    if (parsed == 2 || number == 0) {
      if (positional)
        svc_add_message(272, "%.*s", width, bytes);
      else
        svc_add_message(288, "%.*s%.*s", 6, "THREAD", width, bytes);
      return 1;
    }
  }
  auto* made = static_cast<thread_list*>(svc_alloc(sizeof(thread_list), kWorkPool, 1, 0));
  if (made == nullptr) return 100;
  made->kind_code = kThreadListRecord;
  made->kind = kind;
  *list = made;
  // For * and & the kind is the whole answer, so no item is made.
  if (kind != kThreadNumber) return 0;
  auto* item = static_cast<thread_item*>(svc_alloc(sizeof(thread_item), kWorkPool, 1, 0));
  if (item == nullptr) return 100;
  item->thread = number;
  made->first = item;
  return 0;
}

}  // namespace debugengine
