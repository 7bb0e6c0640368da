// What both recovery commands do around their work: the argument count
// and the result area, the run's context and the freeing of its memory.
#include <cstring>

#include "files/tools/recovery/recovery_run.h"

namespace filetools::recovery {

int32_t RunRecoveryCommand(int32_t count, char** arguments, int32_t plain_count, CommandBody body) {
  UtilityContext context{};
  context.messageBoxFlag = 1;
  bool counted = arguments != nullptr && (count == plain_count || count == plain_count + 1);
  char* area = counted && count > plain_count ? ResultAreaOf(arguments[plain_count]) : nullptr;
  RunReport report(&context, area);
  int32_t result = 0;
  if (!counted || (count > plain_count && area == nullptr) || arguments[1] == nullptr ||
      std::strlen(arguments[1]) > kLongestName) {
    report.fail(kWrongArguments);
    result = report.result();
  } else {
    result = body(&context, report, arguments);
  }
  FU0MEMO(&context, 4, 0, nullptr);
  return result;
}

}  // namespace filetools::recovery
