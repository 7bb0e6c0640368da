// A process that makes the runtime's calls into the hook: it loads
// libfaulthook.so, installs it as a run unit's start does, and then fails
// as asked. Every message the hook issues is printed on standard output as
// "MSG <number> [<insert>|...]".
//   fault_host <hook library> install        - install, remove, print the exports
//   fault_host <hook library> umessage <n>   - a U-level message of n text bytes
//   fault_host <hook library> smessage       - an S-level message
//   fault_host <hook library> nullwrite      - a real write through a null pointer
#include <dlfcn.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "diagnostics/faulthook/fault_info_layout.h"

namespace {

int32_t record_message(uint32_t number, int32_t, int32_t count, ...) {
  std::printf("MSG %u", number);
  va_list inserts;
  va_start(inserts, count);
  for (int32_t i = 0; i < count; ++i) std::printf("%s%s", i == 0 ? " " : "|", va_arg(inserts, const char*));
  va_end(inserts);
  std::printf("\n");
  std::fflush(stdout);
  return 0;
}

template <typename T>
T entry(void* library, const char* name) {
  void* found = dlsym(library, name);
  if (found == nullptr) {
    std::fprintf(stderr, "no %s\n", name);
    std::exit(2);
  }
  return reinterpret_cast<T>(found);
}

}  // namespace

// A C++ function of its own, so that the report's call stack shows a
// mangled name (which it prints demangled).
namespace faulty_host {
// The null store is the fault itself: the null-pointer check would stop it first.
[[gnu::noinline]] __attribute__((no_sanitize("null"))) void write_through(volatile int* target) { *target = 1; }
}  // namespace faulty_host

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  void* library = dlopen(argv[1], RTLD_NOW);
  if (library == nullptr) return 2;
  auto set_filter = entry<void (*)(int32_t, void*, const char*, const void*, const char*)>(library,
                                                                                          "SetExceptionFilter");
  auto notify = entry<void (*)(uintptr_t, int32_t, const char*, uint32_t, const void*, int32_t)>(
      library, "NotifyExecErrorInfo");
  auto* mode = entry<faulthook::RtsMode*>(library, "RTSMode");
  auto* ini = entry<char*>(library, "szZEVFileName");
  auto* program = entry<char*>(library, "szProgramName");
  struct {
    uint32_t thread_mode, code_set, reserved;
    char version[32];
  } record{1, std::getenv("HOST_YMK") ? 2u : 0u, 7, "V1.0"};
  std::string what = argv[2];
  if (what == "attach") {
    auto attach = entry<int32_t (*)(const char*, void*)>(library, "Attach");
    for (int i = 0; i < 2; ++i) {
      std::printf("ATTACH %d\n", attach(argc > 3 ? argv[3] : "", reinterpret_cast<void*>(&record_message)));
      std::fflush(stdout);
    }
    return 0;
  }
  set_filter(1, reinterpret_cast<void*>(&record_message), "/etc/app.ini", &record, "MAINPGM");
  std::printf("INSTALLED size=%u thread=%u code=%u version=%s ini=%s program=%s\n", mode->size, mode->thread_mode,
              mode->code_set, mode->product_version, ini, program);
  std::fflush(stdout);
  if (what == "install") {
    set_filter(0, nullptr, nullptr, nullptr, nullptr);
    std::printf("REMOVED size=%u ini=%s\n", mode->size, ini);
  } else if (what == "umessage" || what == "smessage") {
    std::string text(argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 40, 'M');
    notify(0x401000, what == "umessage" ? 16 : 12, text.c_str(), 9, nullptr, 1);
    const char* code_type = std::getenv("@QDI_COMPCODETYPE");
    std::printf("RETURNED codetype=%s\n", code_type ? code_type : "");
  } else if (what == "nullwrite") {
    faulty_host::write_through(reinterpret_cast<volatile int*>(std::getenv("HOST_NEVER_SET")));
    std::printf("SURVIVED\n");
  }
  std::fflush(stdout);
  return 0;
}
