// What the web library asks of the runtime core: the run unit's code
// system and the product information of the process control block.
#pragma once

#include <cstdint>

namespace websub {

// The calling run unit's code system (selector 0): 0 Shift-JIS program,
// 1 Unicode program, 2 to 4 EUC and EBCDIC forms; -1 without a run unit.
int32_t runtime_code_kind();
// The process code system (selector 8): 0, 1 or 5; -1 without a run unit.
int32_t process_code_kind();
// The 16-bit product value (1, or 2 for the Japanese product), or -1 when
// the runtime is not started or the thread has no run unit.
int32_t WBSUB_PRODUCT_KIND();
// The 8-bit product value (64 on the supported runtimes), or -1 as above.
int32_t WBSUB_PRODUCT_EDITION();

}  // namespace websub
