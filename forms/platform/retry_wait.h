// The pause between attempts of a retrying call: 500 ms through the
// platform's sleep, outside any lock. The setting COBPLAT_PRINT_RETRY_WAIT
// (milliseconds) shortens it for tests.
#pragma once

namespace printplatform {

void retry_wait();

}  // namespace printplatform
