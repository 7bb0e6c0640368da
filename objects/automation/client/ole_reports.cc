/*
 * Ends a failed request in one of two ways. For a missing method or a wrong parameter, a condition
 * is first offered to the object-exception routine; if it is taken, the caller gets kReported and
 * has to pass it up. If it is not, and for storage, creation and COM errors without any offer, a
 * message goes out through the routine vector and end_run stops the run, so these functions do not
 * return.
 */
#include "objects/automation/client/ole_reports.h"

#include <cstdio>
#include <vector>

#include "platform/os/codepages/code_page.h"

namespace automation {

namespace {

constexpr int32_t kOfferCondition = 0;
constexpr uint32_t kConditionClassMethod = 5;
constexpr uint32_t kConditionObjectMethod = 6;
constexpr uint32_t kConditionParameter = 7;

struct ConditionOffer {
  uint32_t condition;
  PROGRAM_CONTROL_AREA* area;
};

std::u16string widened(const std::string& text) {
  std::u16string wide;
  // The cast keeps bytes above 0x7F from being sign-extended where char is signed: 0x81 becomes
  // U+0081, not U+FF81.
  for (char c : text) wide.push_back(static_cast<unsigned char>(c));
  return wide;
}

// The key and the value in the C form "%#lx" ("0x80020009"; "0" for 0).
std::string hex_form(const char* key, uint32_t value) {
  // The longest key here has 17 characters and the number at most 10, so 28 bytes with the ending
  // zero are enough.
  char text[48];
  std::snprintf(text, sizeof text, "%s%#lx", key, static_cast<unsigned long>(value));
  return text;
}

}  // namespace

bool Reporter::taken(uint32_t condition) {
  VectorRoutine service = area_->pcb->vector.QTR1EXCP;
  if (service == nullptr) return false;
  ConditionOffer offer{condition, area_};
  // Only an answer of 1 counts as taken. The offer lies on the stack and is valid just for this
  // call.
  return service(reinterpret_cast<intptr_t>(area_->rcb), kOfferCondition, reinterpret_cast<intptr_t>(&offer), 0, 0,
                 0, 0, 0) == 1;
}

void Reporter::issue(uint32_t number, std::initializer_list<std::string> inserts) {
  PCB* pcb = area_->pcb;
  MessageRoutine message = text_mode_of(area_).ansi ? pcb->vector.QTR1MESS : pcb->vector.QTR1MESM;
  std::vector<const char*> texts;
  for (const std::string& insert : inserts) texts.push_back(insert.c_str());
  // The message routine takes exactly eight texts, so the unused ones are filled with empty
  // strings.
  texts.resize(8, "");
  message(pcb, number, 0, static_cast<int32_t>(inserts.size()), texts[0], texts[1], texts[2], texts[3], texts[4],
          texts[5], texts[6], texts[7]);
  end_run(pcb, number);
}

int32_t Reporter::method_not_found(bool on_class) {
  if (taken(on_class ? kConditionClassMethod : kConditionObjectMethod)) return kReported;
  issue(221, {method_, on_class ? "BIND" : "NULL"});
}

int32_t Reporter::parameter_error(ParameterError kind, uint32_t parameter) {
  if (taken(kConditionParameter)) return kReported;
  uint32_t number = kind == ParameterError::kConversion ? 933 : 932;
  // The returning item has no number, so it is named as RETURNING. An argument gives "PARAMETER=1"
  // for the first one, while a wrong count gives 'NUMBER' and ignores `parameter`.
  if (parameter == kReturningItem) issue(number, {"U", class_text_, method_, "RETURNING", ""});
  std::string which = kind == ParameterError::kNumber ? "'NUMBER'" : "PARAMETER=" + std::to_string(parameter);
  issue(number, {"U", class_text_, method_, "USING", which});
}

int32_t Reporter::no_storage() { issue(931, {class_text_, method_}); }
int32_t Reporter::wrong_dimensions() { issue(934, {class_text_, method_}); }
int32_t Reporter::no_apartment_entry() { issue(936, {class_text_}); }
int32_t Reporter::creation_failed(const char* what) { issue(101, {what, class_text_}); }
int32_t Reporter::creation_no_storage() { issue(102, {class_text_}); }

std::u16string description_insert(const char16_t* description) {
  std::u16string text(description);
  if (text.size() > kDescriptionCharacters) {
    size_t keep = kDescriptionCharacters;
    // A high surrogate whose partner would be cut off goes with it.
    if (text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF) --keep;
    text.resize(keep);
  }
  return u"DESCRIPTION=" + text;
}

int32_t Reporter::com_error(uint32_t result, const platform::com::ExceptionInfo* info, bool class_form,
                            const std::function<void()>& before_issue) {
  std::u16string name;
  TextMode mode = text_mode_of(area_);
  // A method name that cannot be converted is still shown, byte by byte.
  if (!program_text_to_utf16(method_, false, mode, name)) name = widened(method_);
  if (name.size() > 256) name.resize(256);
  std::string exception;
  std::u16string description;
  if (info != nullptr && result == platform::com::kException) {
    // A member gives either a code or a result, and the code goes first when it is not 0: 1004 is
    // shown as " EXCEPTION CODE=0x3ec".
    exception = info->code != 0 ? hex_form(" EXCEPTION CODE=", info->code) : hex_form(" EXCEPTION SCODE=", info->result);
  }
  if (info != nullptr && info->description != nullptr && info->description[0] != u'\0') {
    description = description_insert(info->description);
  }
  std::u16string inserts[6] = {u"U", widened(class_text_), name, widened(hex_form(class_form ? "SCODE=" : " SCODE=", result)),
                               widened(exception), description};
  // The last chance for the caller to clean up, as end_run does not return. The inserts are copies
  // by now, so `info` may be freed here.
  if (before_issue) before_issue();
  PCB* pcb = area_->pcb;
  pcb->vector.QTR1MESW(pcb, 930, 0, 6, inserts[0].c_str(), inserts[1].c_str(), inserts[2].c_str(),
                       inserts[3].c_str(), inserts[4].c_str(), inserts[5].c_str(), u"", u"");
  end_run(pcb, 930);
}

}  // namespace automation
