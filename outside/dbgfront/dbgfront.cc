// The debugger front end stand-in: appends its arguments, one per line
// after a line "dbgfront", to the file DBGFRONT_RECORD names, then ends
// without attaching (the hook sees the tool end).
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* path = std::getenv("DBGFRONT_RECORD");
  if (path == nullptr || *path == '\0') return 0;
  FILE* record = std::fopen(path, "a");
  if (record == nullptr) return 1;
  std::fprintf(record, "dbgfront\n");
  for (int i = 1; i < argc; ++i) std::fprintf(record, "%s\n", argv[i]);
  std::fclose(record);
  return 0;
}
