// Reads arbitrary bytes as the generator's option file, in a single-byte
// code set and in Shift-JIS, and as the options of a CommandOptions line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "objects/javaclassgen/launch_plan.h"
#include "objects/javaclassgen/option_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  for (auto lead_byte : {javaclassgen::LeadByteTest{}, javaclassgen::lead_byte_test("SJIS")}) {
    std::string class_path = javaclassgen::option_file_class_path(input, lead_byte);
    if (class_path.find('\n') != std::string::npos || class_path.size() > size) __builtin_trap();
    std::string joined = "/bin/javaclassjar.jar";
    javaclassgen::append_class_path_entries(joined, class_path);
    if (joined.find("::") != std::string::npos || joined.back() == ':') __builtin_trap();
    (void)javaclassgen::class_path_option(input, lead_byte);
  }
  return 0;
}
