// Fault points of the wrapped calls, for tests: an entry "exapi:<member>"
// of COBPLAT_FAULT fails every attempt of that member with error 8;
// "exapi:<member>=<count>" fails only its next <count> attempts, and
// "exapi:<member>=<count>/<error>" fails them with that error. Counts start
// afresh whenever the setting's text changes.
#pragma once

#include <cstdint>

namespace printplatform {

// True (and `error` set) when this attempt of `member` is to fail.
bool call_fault(const char* member, uint32_t* error);

}  // namespace printplatform
