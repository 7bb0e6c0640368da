// Records every call of QTR9ODBC as "request:first" for the dispatcher's
// tests; the answer is 40 plus the request.
#include <cstdint>
#include <cstdio>
#include <string>

namespace {
std::string calls;
}

extern "C" __attribute__((visibility("default"))) intptr_t QTR9ODBC(void* first, int32_t request, void*) {
  char line[48];
  std::snprintf(line, sizeof line, "%d:%p;", request, first);
  calls += line;
  return 40 + request;
}

extern "C" __attribute__((visibility("default"))) const char* EmbsqlCalls() { return calls.c_str(); }
