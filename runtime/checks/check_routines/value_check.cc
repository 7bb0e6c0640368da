// QTR7CHKL: a value that differs from the one a named item expects.

#include <algorithm>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "runtime/checks/check_routines/check_frame.h"

namespace runchecks {
namespace {

constexpr uint32_t kUnexpectedValue = 811;
constexpr size_t kNameBytes = 161;

// The item's name in the ANSI code page, ended at its first blank (a
// national name at its first national space, 0x81 0x40 at an even offset).
std::string value_name(const PROGRAM_CONTROL_AREA* area, const VALUE_CHECK_BLOCK* block) {
  bool national = (block->name_flags & VALUE_NAME_NATIONAL) != 0;
  size_t length = block->name != nullptr && block->name_length > 0 ? static_cast<size_t>(block->name_length) : 0;
  std::string name(reinterpret_cast<const char*>(block->name), length);
  if ((area->code_set & 0x1F) == CODE_SET_UNICODE) {
    std::u16string wide;
    if (national) {
      wide.assign(reinterpret_cast<const char16_t*>(name.data()), name.size() / 2);
    } else {
      wide = platform::os::utf8_to_utf16(name).value_or(std::u16string());
    }
    name = platform::os::utf16_to_ansi_with_default(wide, '_');
  }
  name.resize(std::min(name.size(), kNameBytes));
  if (!national) return name.substr(0, name.find(' '));
  for (size_t i = 0; i + 1 < name.size(); i += 2) {
    if (static_cast<uint8_t>(name[i]) == 0x81 && static_cast<uint8_t>(name[i + 1]) == 0x40) return name.substr(0, i);
  }
  return name;
}

}  // namespace
}  // namespace runchecks

void QTR7CHKL(PROGRAM_CONTROL_AREA* area, const VALUE_CHECK_BLOCK* block) {
  using namespace runchecks;
  if (check_off(area->pcb) || block->value == block->expected) return;
  CheckReport report(area);
  std::string position = report.position();
  std::string name = value_name(area, block);
  std::string program = program_insert(area, NameRule::kToFirstBlank, false);
  report.issue(kUnexpectedValue, {report.severity_text(), name.c_str(), program.c_str(), position.c_str()}, true);
}
