// The database ISAM library's session entries, as the session subroutines
// and the database ISAM drivers call them. Each call is recorded as
// "start:N;", "end:N;" or "sub:N:code:word:word;", where N is the session's
// number, which kvdb_start writes into the context it fills: "KVDB", an
// active byte (1 while started), then N. The answers are 0 unless
// ISAMLIB_START_ANSWER, ISAMLIB_END_ANSWER give another; kvdb_sub answers
// 1000 plus the request code. IsamlibCalls gives the record, which lives as
// long as the library stays loaded.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string calls;
int32_t sessions = 0;

struct Context {
  char mark[4];
  uint8_t active;
  uint8_t reserved[3];
  int32_t number;
  uint8_t rest[52];
};
static_assert(sizeof(Context) == 64);

int32_t scripted(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr ? std::atoi(value) : 0;
}

void record(const char* entry, int32_t number) {
  calls += entry;
  calls += ':' + std::to_string(number) + ';';
}

}  // namespace

#define ISAMLIB_API extern "C" __attribute__((visibility("default")))

ISAMLIB_API int32_t kvdb_start(void* context_area) {
  auto* context = static_cast<Context*>(context_area);
  if (std::memcmp(context->mark, "KVDB", 4) != 0) {
    std::memcpy(context->mark, "KVDB", 4);
    context->number = ++sessions;
  }
  record("start", context->number);
  int32_t answer = scripted("ISAMLIB_START_ANSWER");
  if (answer == 0) context->active = 1;
  return answer;
}

ISAMLIB_API int32_t kvdb_end(void* context_area) {
  auto* context = static_cast<Context*>(context_area);
  record("end", context->number);
  int32_t answer = scripted("ISAMLIB_END_ANSWER");
  if (answer == 0) context->active = 0;
  return answer;
}

ISAMLIB_API int32_t kvdb_sub(void* context_area, const int32_t* request, int32_t first, int32_t second) {
  auto* context = static_cast<Context*>(context_area);
  char line[64];
  std::snprintf(line, sizeof line, "sub:%d:%d:%d:%d;", context->number, request[0], first, second);
  calls += line;
  return 1000 + request[0];
}

ISAMLIB_API const char* IsamlibCalls() { return calls.c_str(); }
ISAMLIB_API void IsamlibClearCalls() { calls.clear(); }
