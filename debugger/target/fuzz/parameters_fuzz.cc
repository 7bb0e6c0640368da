// Run-time parameters as the start splits them into the argument vector:
// any bytes, unbalanced quotes, long words. Every word is a copy that ends
// within its block, and the vector is freed again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "debugger/target/start/command_line.h"
#include "outside/dbgalloc/dbgalloc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string parameters(reinterpret_cast<const char*>(data), size);
  parameters = parameters.c_str();  // the entry takes a NUL-terminated text
  char** vector = dbgtarget::tgt_argument_vector("program", parameters.c_str());
  if (vector == nullptr) return 0;
  size_t total = 0;
  for (char** word = vector; *word != nullptr; ++word) total += std::strlen(*word);
  if (total > parameters.size() + 7) __builtin_trap();
  dbgtarget::tgt_free_vector(vector);
  dbgalloc_clean_up();
  return 0;
}
