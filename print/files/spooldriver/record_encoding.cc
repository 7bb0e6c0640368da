// The attribute stream of a print record (its typography in-line, for the
// destination). The stream is not built yet: a data record of a print file
// whose destination expects one fails with result 97 rather than reaching
// the destination without its attributes.

#include "print/files/spooldriver/spool_driver.h"

namespace spooldriver {

int32_t encode_record(const PROGRAM_CONTROL_AREA*, FileControlBlock*, SpoolFileArea*) { return -1; }

}  // namespace spooldriver
