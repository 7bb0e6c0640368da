// FU1RCOVS: the damage mark of an indexed file cleared, with the header
// fields that go with it, without rebuilding the file. The file is held
// with its header bytes and the file manager's exclusive range locked while
// the header is rewritten.
#include <cstring>

#include "files/tools/recovery/recovery_run.h"

namespace filetools::recovery {
namespace {

Code reset_mark(DamagedFile& file) {
  if (Code code = file.check(kNotUsable); code != kNoFailure) return code;
  uint8_t header[DamagedFile::kHeaderBytes];
  if (Code code = file.take(header); code != kNoFailure) return code;
  header[kFlagsByte] &= 0xF0;
  std::memset(header + 36, 0, 4);
  std::memset(header + 54, 0, 2);
  return file.write_header(header);
}

}  // namespace
}  // namespace filetools::recovery

int32_t FU1RCOVS(int32_t count, char** arguments) {
  using namespace filetools::recovery;
  return RunRecoveryCommand(count, arguments, 2, [](UtilityContext*, RunReport& report, char** names) {
    DamagedFile file(names[1]);
    report.fail(reset_mark(file));
    file.release(report);
    return report.result();
  });
}
