// libFuzzer target of the indexed header reading (FU0GETIX). Indexed files
// come from anywhere, so every file must end in 0 with key parts that lie
// inside the record, or in -1 with one of the header errors, without a
// fault. The input is written to a file and read as an indexed file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/tools/filetools.h"
#include "platform/os/processes/process.h"
#include "testing/temp_dir.h"

namespace {

// One file per fuzzing process.
std::string scratch_file() {
  return testing_support::temp_path("filetools_header_fuzz_" + std::to_string(platform::os::process_id()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = scratch_file();
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return 0;
  std::fwrite(data, 1, size, out);
  std::fclose(out);
  UtilityContext context{};
  static UtilityFileBlock file;
  file = UtilityFileBlock{};
  path.copy(file.fileName, path.size());
  file.fileNameLength = static_cast<int16_t>(path.size());
  int32_t result = FU0GETIX(&context, &file);
  if (result == 0) {
    if (file.errorNumber != 0 || file.keyCount > file.keyPartCount || file.keyPartCount > kMaxKeyParts)
      __builtin_trap();
    for (uint32_t p = 0; p < file.keyPartCount; ++p) {
      const UtilityKeyPart& part = file.keyParts[p];
      uint32_t end = (part.offsetLow | part.offsetHigh << 8) + part.length;
      if (part.length == 0 || part.length > 254 || end > file.headerMaxRecordLength) __builtin_trap();
    }
  } else if (result != -1 || file.errorNumber < 0x10604 || file.errorNumber > 0x10614) {
    __builtin_trap();
  }
  FU0MEMO(&context, 4, 0, nullptr);
  return 0;
}
