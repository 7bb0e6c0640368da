// "<<Thread Information>>": every thread of the failed process but the
// failing one, with its registers, position, call stack and, as the
// section switches ask, its stack summary and dump.
#pragma once

#include <cstdint>

namespace faultreport {

// `failing_thread` 0 (no-response mode) lists every thread. Nothing is
// written when there is no other thread.
void write_thread_information(uint32_t failing_thread);

}  // namespace faultreport
