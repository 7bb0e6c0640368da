// QTR5CCTL: checks a print control record and, when asked, converts it.
// Reentrant: it reads the record and constant tables and writes only the
// caller's output area.
#include "print/files/control/print_control_record.h"

PrintControlResult QTR5CCTL(PCB*, const PrintControlRequest* request) {
  using namespace printfiles;
  PrintControlResult result = check_print_control_record(*request);
  if (result != PCR_VALID || !(request->flags & CCTL_CONVERT)) return result;
  return convert_print_control_record(*request);
}

void QTR5CHKP(void) {}
