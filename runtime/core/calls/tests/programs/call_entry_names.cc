// An entry-lookup library for dynamic CALL: names beginning with "TCALLB"
// live in TCALLA's library; any other name is unknown to it.
#include <cstdint>
#include <cstring>

extern "C" __attribute__((visibility("default"))) int32_t QTREGENT(int32_t, const char* name, const char** library,
                                                                   int32_t length) {
  static const char kLibrary[] = "TCALLA.DLL";
  if (length < 6 || std::strncmp(name, "TCALLB", 6) != 0) return 0;
  *library = kLibrary;
  return static_cast<int32_t>(sizeof kLibrary - 1);
}
