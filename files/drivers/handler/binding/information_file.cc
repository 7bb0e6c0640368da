// The information file an ASSIGN value names in its third element, and the
// marks a failed binding leaves in the file control block. ASSIGN values
// come from programs, options and files: every text is read within its
// length, whatever it holds.

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "files/drivers/handler/access/handler_access.h"

namespace handlerdrivers {

int32_t mark_binding_failure(ACB* acb, int16_t result, const char* detail) {
  if (FileControlBlock* file = acb != nullptr ? acb->file : nullptr) {
    file->error_byte |= FCB_RESULT_PENDING;
    file->request_flags |= FCB_STEP_STOP | FCB_STEP_RELEASE_FWA | FCB_STEP_FAILED;
    file->result_code = result;
    std::memcpy(file->detail_text, detail, 10);
  }
  return -1;
}

InformationFile findInformationFile(ACB* acb, std::string_view text, std::string* path) {
  int32_t comma = findComma(text.data(), static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX)), 2);
  if (comma < 0) return InformationFile::kNone;
  std::string_view rest = text.substr(static_cast<size_t>(comma) + 1);
  // A third element of another form (or shorter than "INF(" and one more
  // character) names no information file: the options decide.
  if (rest.size() < 5 || rest.substr(0, 4) != "INF(") return InformationFile::kNone;
  rest.remove_prefix(4);
  std::string_view name = rest.substr(0, rest.find_first_of(" )"));
  if (name.empty()) return InformationFile::kNone;
  rest.remove_prefix(name.size());
  size_t close = rest.find_first_not_of(' ');
  // A path beyond what the buffer holds names no file this run-time could
  // read: it is refused as a malformed element, never cut to another name.
  if (close == std::string_view::npos || rest[close] != ')' || name.size() > static_cast<size_t>(kNameLimit)) {
    mark_binding_failure(acb, kInformationFileFailed, "EXFH-INF  ");
    return InformationFile::kMalformed;
  }
  path->assign(name);
  return InformationFile::kFound;
}

}  // namespace handlerdrivers
