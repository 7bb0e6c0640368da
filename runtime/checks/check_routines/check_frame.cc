/*
 * Turns a failed check into a message and, at severity 'U', into the end of the run. Constructing
 * a CheckReport draws on the run's CHECK count, and position() can raise the severity as well, so
 * a caller must fetch the position before it asks for severity_text(). issue() then sends the
 * finished inserts. The name functions prepare those inserts, converting them to UTF-8 where the
 * program's names are not already in it.
 */
#include "runtime/checks/check_routines/check_frame.h"

#include <algorithm>
#include <cstdio>

#include "runtime/checks/core_services.h"
#include "runtime/checks/text_forms.h"

namespace runchecks {
namespace {

constexpr size_t kDataNameBytes = 256;

// "AB CD" becomes "AB" with kToFirstBlank and "ABCD" with kDropBlanks; kWhole keeps it unchanged.
std::string treated(std::string_view name, NameRule rule) {
  std::string out;
  for (char c : name) {
    if (rule == NameRule::kToFirstBlank && (c == ' ' || c == '\0')) break;
    if (rule == NameRule::kDropBlanks && c == ' ') continue;
    out += c;
  }
  return out;
}

}  // namespace

bool check_off(const PCB* pcb) { return (pcb->option_letter_flags & PCB_LETTER_CHECK_OFF) != 0; }

CheckReport::CheckReport(PROGRAM_CONTROL_AREA* area) : area_(area) {
  PCB* pcb = area->pcb;
  if (pcb->option_letter_flags & PCB_LETTER_CHECK_UNLIMITED) return;
  ProcessLock lock(pcb, kLockCounts);
  // The count is shared by the run, hence the lock. Starting from 3, the first two reports stay
  // 'E' and the third brings it to 0 and becomes 'U'.
  if (--pcb->check_count < 1) severity_ = 'U';
}

std::string CheckReport::position() {
  PCB* pcb = area_->pcb;
  PROGRAM_CONTROL_AREA* innermost = nullptr;
  // The return address points behind the call, so 4 is subtracted to look up the calling statement
  // and not the one after it.
  uintptr_t address = pcb->vector.QTR0RTNA != nullptr ? pcb->vector.QTR0RTNA(area_->rcb, &innermost) - 4 : 0;
  SOURCE_POSITION_TEXT text{};
  if (QTR7COCN(area_, address, &text) < COCN_NOT_IN_PROGRAM) return "LINE=" + std::string(text.text, text.length);
  severity_ = 'U';
  char insert[32];
  std::snprintf(insert, sizeof insert, "ADDR=%.8lX", static_cast<unsigned long>(address));
  return insert;
}

void CheckReport::issue(uint32_t number, std::initializer_list<const char*> inserts, bool ansi) {
  PCB* pcb = area_->pcb;
  if (ansi) runchecks::issue(pcb, number, inserts);
  else issue_utf8(pcb, number, inserts);
  // The message goes out first, because the run ends here.
  if (severity_ == 'U') abnormal_end(pcb, 0, static_cast<int32_t>(number));
}

std::string program_insert(std::string_view name, std::string_view class_name, bool method, bool to_utf8) {
  // A name that cannot be converted becomes empty, and the message is still issued.
  auto shown = [&](std::string_view text) { return to_utf8 ? ansi_to_utf8(text).value_or(std::string()) : std::string(text); };
  if (method) return "CLASS=" + shown(class_name) + " METHOD=" + shown(name);
  return "PGM=" + shown(name);
}

std::string program_insert(const PROGRAM_CONTROL_AREA* area, NameRule rule, bool to_utf8) {
  std::string name = treated(std::string_view(area->program_name ? area->program_name : "", area->name_length), rule);
  std::string class_name;
  bool method = (area->method_flags & PCA_METHOD) != 0;
  if (method) class_name = treated(std::string_view(area->class_name ? area->class_name : "", area->class_name_length), rule);
  return program_insert(name, class_name, method, to_utf8);
}

std::string data_name(const PROGRAM_CONTROL_AREA* area, const uint8_t* counted) {
  if (counted == nullptr) return std::string();
  std::string_view name(reinterpret_cast<const char*>(counted + 1), counted[0]);
  if ((area->code_set & 0x1F) == CODE_SET_UNICODE) return std::string(name);
  std::string converted = ansi_to_utf8(name).value_or(std::string());
  // The cut must not split a character: if a two-byte one fills bytes 255 and 256, the end moves
  // back from 256 to 255.
  size_t end = std::min(converted.size(), kDataNameBytes);
  while (end > 0 && end < converted.size() && (static_cast<unsigned char>(converted[end]) & 0xC0) == 0x80) --end;
  return converted.substr(0, end);
}

}  // namespace runchecks
