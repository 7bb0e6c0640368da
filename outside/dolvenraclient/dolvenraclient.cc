// Stand-in of the outside database client: the runtime registers each run
// unit's thread with it at the first program entry and unregisters it at
// STOP RUN. Both answer success unless a test has asked for an environment
// error, which they then report with its text.
#include <cstdint>
#include <cstring>

#define CLIENT_API extern "C" __attribute__((visibility("default")))

namespace {

constexpr int32_t kSuccess = 0;
constexpr int32_t kEnvironmentError = 7;
char pending_error[512];

int32_t answer(char* text, uint32_t size) {
  if (pending_error[0] == '\0') return kSuccess;
  if (text != nullptr && size > 0) {
    std::strncpy(text, pending_error, size - 1);
    text[size - 1] = '\0';
  }
  return kEnvironmentError;
}

}  // namespace

CLIENT_API int32_t ArdbLibDsqlThrBegin(char* text, uint32_t size) { return answer(text, size); }
CLIENT_API int32_t ArdbLibDsqlThrEnd(char* text, uint32_t size) { return answer(text, size); }

// For tests: the next registrations answer an environment error with this
// text (an empty text makes them succeed again).
CLIENT_API void DolvenraSetEnvironmentError(const char* text) {
  std::strncpy(pending_error, text ? text : "", sizeof pending_error - 1);
}
