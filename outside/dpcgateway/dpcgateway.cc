// The SQL gateway of EBCDIC-type programs, as the dispatcher calls it:
// QTR9DPC records each call as "request:first" and answers 50 plus the
// request. DpcGatewayCalls gives the record, which lives as long as the
// library stays loaded.
#include <cstdint>
#include <cstdio>
#include <string>

namespace {
std::string calls;
}

extern "C" __attribute__((visibility("default"))) intptr_t QTR9DPC(void* first, int32_t request, void*) {
  char line[48];
  std::snprintf(line, sizeof line, "%d:%p;", request, first);
  calls += line;
  return 50 + request;
}

extern "C" __attribute__((visibility("default"))) const char* DpcGatewayCalls() { return calls.c_str(); }
