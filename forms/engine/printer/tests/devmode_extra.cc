// A settings-record extension library for the tests: turns the page and
// takes the copies from its argument.
#include <cstdint>
#include <cstdlib>

#include "forms/platform/spooler_records.h"

extern "C" __attribute__((visibility("default"))) int32_t SetDEVMODEExtra(printplatform::DevMode* settings, int32_t,
                                                                           const char* argument, int32_t) {
  if (settings == nullptr) return 0;
  settings->orientation = 2;
  settings->copies = static_cast<int16_t>(argument != nullptr ? std::atoi(argument) : 0);
  return 1;
}
