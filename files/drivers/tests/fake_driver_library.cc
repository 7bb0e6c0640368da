// A stand-in for one of the other file systems' driver libraries: it exports
// the entries of its library (chosen by FAKE_ENTRIES at build time), and
// each entry records its name and request code. Tests read the record
// through FakeDriverCalls and count the library's loads through
// FakeDriverAttaches.
#include <cstdint>
#include <string>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::string calls;
int attaches = 0;
__attribute__((constructor)) void attached() { ++attaches; }
void record(const char* name, intptr_t request) { calls += std::string(name) + "(" + std::to_string(request) + ");"; }
}  // namespace

FAKE_EXPORT const char* FakeDriverCalls() { return calls.c_str(); }
FAKE_EXPORT int FakeDriverAttaches() { return attaches; }

#define FAKE_ENTRY(name)                                                                    \
  FAKE_EXPORT intptr_t name(intptr_t, intptr_t request, intptr_t, intptr_t, intptr_t, intptr_t, \
                            intptr_t, intptr_t) {                                          \
    record(#name, request);                                                                \
    return 0;                                                                              \
  }

FAKE_ENTRIES
