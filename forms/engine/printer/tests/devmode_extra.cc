// A settings-record extension library for the tests: turns the page, takes
// the copies from an argument of digits, and records every call, one
// "SetDEVMODEExtra(value,argument,mode);" each (DevmodeExtraRecord()).
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "forms/platform/spooler_records.h"

namespace {
std::string calls;
}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t SetDEVMODEExtra(printplatform::DevMode* settings,
                                                                           int32_t value, const char* argument,
                                                                           int32_t mode) {
  calls += "SetDEVMODEExtra(" + std::to_string(value) + "," + (argument != nullptr ? argument : "") + "," +
           std::to_string(mode) + ");";
  if (settings == nullptr) return 0;
  settings->orientation = 2;
  if (argument != nullptr && std::isdigit(static_cast<unsigned char>(argument[0])))
    settings->copies = static_cast<int16_t>(std::atoi(argument));
  return 1;
}

extern "C" __attribute__((visibility("default"))) const char* DevmodeExtraRecord() { return calls.c_str(); }
