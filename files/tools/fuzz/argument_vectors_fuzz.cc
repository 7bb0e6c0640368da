// libFuzzer target of the utility's argument parsing. Command lines come
// from users and from COBOL programs' records, so every vector must end in
// 0 or in -1 after a message, without a fault. The input is split at NUL
// bytes into arguments; its first byte chooses the new syntax (a "-g" is
// appended) or the old one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/tools/filetools.h"
#include "platform/os/libraries/dynamic_library.h"

// The utility loads its code-set conversion libraries by name and frees them
// again. The fuzzer reads the coverage counters of every instrumented library
// it has seen, so these stay loaded for the whole run. So does the message
// library, bound for every message: the address sanitizer keeps some memory
// of each load of a library, which at one load per input grew the run past
// the fuzzer's memory limit (some 17 KB an input, 2 GB in four minutes).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::os::load_library("charsetlib");
  platform::os::load_library("charsetbase");
  platform::os::load_library("filetoolmsg");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  bool new_syntax = (data[0] & 1) != 0;
  std::vector<std::string> texts(1);
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == 0) texts.emplace_back();
    else texts.back() += static_cast<char>(data[i]);
  }
  if (new_syntax) texts.emplace_back("-g");
  std::vector<char*> arguments;
  for (std::string& text : texts) arguments.push_back(text.data());
  UtilityContext context{};
  int32_t result = FU0GETAR(&context, static_cast<int32_t>(arguments.size()), arguments.data());
  if (result != 0 && result != -1) __builtin_trap();
  if (context.keyDefinitionCount > kMaxKeyParts || context.conversionItemCount > kMaxConversionItems) __builtin_trap();
  FU0JFCLS();
  return 0;
}
