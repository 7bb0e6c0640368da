/*
 * Converts a program's name to ANSI with three routines from the PCB's conversion table, called in
 * the order open, convert, close.
 */
#include "files/drivers/methods/program_names.h"

#include <algorithm>

namespace access_methods {

int32_t ymk_to_ansi(PCB* pcb, uint8_t code_set, std::string_view text, std::string* out) {
  const auto* table = static_cast<const CONVERSION_LIBRARY_TABLE*>(pcb->conversion_library_table);
  if (table == nullptr || table->entries[CONVERSION_FROM_YMK_OPEN] == nullptr ||
      table->entries[CONVERSION_FROM_YMK] == nullptr || table->entries[CONVERSION_FROM_YMK_CLOSE] == nullptr) {
    return -1;
  }
  auto begin = reinterpret_cast<YmkOpenRoutine>(table->entries[CONVERSION_FROM_YMK_OPEN]);
  auto convert = reinterpret_cast<YmkConvertRoutine>(table->entries[CONVERSION_FROM_YMK]);
  auto end = reinterpret_cast<YmkCloseRoutine>(table->entries[CONVERSION_FROM_YMK_CLOSE]);
  if (int32_t answer = begin(code_set == CODE_SET_MAKER ? 1 : 0, 0); answer != 0) return answer;
  // An EBCDIC-type text never grows by more than its shift bytes in ANSI.
  out->assign(2 * text.size() + 2, '\0');
  int32_t produced = 0;
  int32_t answer = convert(text.data(), static_cast<int32_t>(text.size()), out->data(), static_cast<int32_t>(out->size()),
                           &produced);
  // Closing comes before the answer is checked, so a failed conversion is closed as well; a failed
  // open is not.
  end();
  if (answer != 0) return answer;
  // The clamp keeps a negative or too large count from resizing beyond the buffer. After a failure
  // out keeps its full working size, so callers must not take it for a name.
  out->resize(static_cast<size_t>(std::clamp<int32_t>(produced, 0, static_cast<int32_t>(out->size()))));
  return 0;
}

}  // namespace access_methods
