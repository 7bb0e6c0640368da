// A notification library for dynamic CALL: every name it is told of is
// appended, one a line, to the file TCALL_NOTIFY_FILE names.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

struct NotifyRecord {
  uint32_t length;
  const char* name;
};

extern "C" __attribute__((visibility("default"))) void QTRENTCL(const NotifyRecord* record) {
  const char* file = std::getenv("TCALL_NOTIFY_FILE");
  if (file == nullptr) return;
  if (FILE* out = std::fopen(file, "a")) {
    std::fprintf(out, "%.*s %u\n", static_cast<int>(record->length), record->name, record->length);
    std::fclose(out);
  }
}
