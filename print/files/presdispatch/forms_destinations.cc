// The forms destinations, chosen anew at every call by the destination
// type: "DSP" the forms display driver, "PRT" (and every print file) the
// forms print engine.

#include <cstring>

#include "print/files/presdispatch/adapters.h"
#include "print/files/presdispatch/forms_print.h"

namespace presdispatch {
namespace {

bool type_is(const PSCA* psca, const char* type) {
  return std::memcmp(psca->status_area->destination_type, type, 3) == 0;
}

}  // namespace

int32_t forms_destination(PSCA** cell) {
  PSCA* psca = *cell;
  bool display = type_is(psca, "DSP");
  bool print = type_is(psca, "PRT");
  switch (operation_of(psca)) {
    case Operation::kOpen:
      if (display) return forms_display_open(psca);
      return print || print_file(psca) ? forms_print_open(psca) : fail(psca, kErrorFormsType);
    case Operation::kClose:
      if (display) return forms_display_close(psca);
      return print || print_file(psca) ? forms_print_close(psca) : fail(psca, kErrorFormsType);
    case Operation::kRead:
      if (display) return forms_display_read(psca);
      return print ? forms_print_read(psca) : fail(psca, kErrorReadType);
    case Operation::kWrite:
      if (print_file(psca)) return write_print_file_record(psca);
      if (display) return forms_display_write(psca);
      return print ? forms_print_write(psca) : fail(psca, kErrorWriteType);
    default: return fail(psca, kErrorUnusableArea);
  }
}

}  // namespace presdispatch
