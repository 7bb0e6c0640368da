// A program that the engine's tests debug, using the runtime as compiled
// programs do: linked with libruncore.so, or, built with RUNTIME_LOADED,
// loading it at run time from the path of its first argument. When the
// debugger has set the runtime's flag, it hands two notices to QTR7LKTC
// (as the runtime's report sites do) and ends with 0; without the flag it
// ends with 3, without the runtime with 4.
#include <cstdint>

#ifdef RUNTIME_LOADED
#include <dlfcn.h>
#endif

using notice_routine = intptr_t (*)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t);

#ifndef RUNTIME_LOADED
extern "C" int32_t qtrdbgfg;
extern "C" intptr_t QTR7LKTC(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t);
#endif

int main(int count, char** arguments) {
#ifdef RUNTIME_LOADED
  if (count < 2) return 4;
  void* runtime = dlopen(arguments[1], RTLD_NOW);
  if (runtime == nullptr) return 4;
  auto* flag = static_cast<volatile int32_t*>(dlsym(runtime, "qtrdbgfg"));
  auto notices = reinterpret_cast<notice_routine>(dlsym(runtime, "QTR7LKTC"));
  if (flag == nullptr || notices == nullptr) return 4;
#else
  (void)count;
  (void)arguments;
  volatile int32_t* flag = &qtrdbgfg;
  notice_routine notices = &QTR7LKTC;
#endif
  if (*flag != 1) return 3;
  uint16_t first[8] = {201};
  uint16_t second[8] = {202};
  notices(reinterpret_cast<intptr_t>(first), 0, 0, 0, 0, 0, 0, 0);
  notices(reinterpret_cast<intptr_t>(second), 0, 0, 0, 0, 0, 0, 0);
  return 0;
}
