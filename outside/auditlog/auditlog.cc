// Stand-in of the outside observation log: each write appends one line,
// "<a> <tag> <b> <id> <c> <kind> <text>" with the numbers in hex, to the
// file that AUDITLOG_RECORD names. Result 0.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int32_t PalgObsWriteA(int32_t a, uint32_t tag, int32_t b,
                                                                         uint32_t id, int32_t c, uint32_t kind,
                                                                         const char* text) {
  const char* path = std::getenv("AUDITLOG_RECORD");
  if (path == nullptr) return 0;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%x %08x %x %08x %x %08x %s", a, tag, b, id, c, kind, text != nullptr ? text : "(null)\n");
    std::fclose(f);
  }
  return 0;
}
