// ACCEPT FROM DATE, DAY, DAY-OF-WEEK and TIME (QTR2DATE): the digits of the
// local date and time, or of the job date for DATE, written straight into
// the receiving item; a program of the maker's code set gets each digit
// converted to its code set.

#include "runtime/core/dates/date_sources.h"

#include <cstring>

#include "runtime/core/core_internal.h"
#include "runtime/core/text/maker_code_set.h"

int32_t QTR2DATE(PROGRAM_CONTROL_AREA* area, DATE_REQUEST* request) {
  using namespace runcore;
  PCB* pcb = area->pcb != nullptr ? area->pcb : area->rcb->pcb;
  std::string digits = date_digits(request->form, platform::os::local_time_now(), pcb->job_date);
  if (digits.empty()) abnormal_end(pcb, 0, 9999);
  uint8_t code_set = static_cast<uint8_t>(area->code_set & 0x1F);
  auto* table = static_cast<const CONVERSION_LIBRARY_TABLE*>(pcb->conversion_library_table);
  if (is_maker_code_set(code_set) && table != nullptr && table->entries[CONVERSION_TO_YMK_CHARACTER] != nullptr) {
    auto convert = reinterpret_cast<YmkCharacterRoutine>(table->entries[CONVERSION_TO_YMK_CHARACTER]);
    for (char& digit : digits) {
      auto character = static_cast<unsigned char>(digit);
      digit = static_cast<char>(convert(character, 1, character));
    }
  }
  std::memcpy(request->item, digits.data(), digits.size());
  return 0;
}
