// The under-limit control write (ULMT): the lowest position the next
// group of a form with under-limit layout may reach.
#include "forms/engine/records/control_records.h"

namespace formengine {

int32_t zqcwr335_underlimit(ZqErrCtx*, Zelct*, const uint8_t*) { return 0; }

}  // namespace formengine
