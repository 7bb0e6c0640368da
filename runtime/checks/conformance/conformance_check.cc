// QTR2CFMC: before a dynamic CALL or INVOKE, the arguments the caller is
// about to pass against the parameters the called method declares: their
// number, each description and the RETURNING item. A disagreement is
// message 810 under the CHECK rules; a class that cannot be loaded ends
// the run with 105.

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "runtime/checks/check_routines/check_frame.h"
#include "runtime/checks/core_services.h"
#include "runtime/checks/little_endian.h"
#include "runtime/checks/conformance/parameter_conformance.h"
#include "runtime/checks/text_forms.h"
#include "runtime/core/objects/object_blocks.h"

namespace runchecks {
namespace {

constexpr uint32_t kArgumentsDisagree = 810;
constexpr uint32_t kClassNotLoaded = 105;
constexpr uint32_t kConformanceFailure = 7;     // the kind offered to the exception service
constexpr int32_t kOfferFailure = 0;
constexpr size_t kCalledNameBytes = 255;
// An even number, so that the cut leaves whole UTF-16 units: 127 of them.
constexpr size_t kNationalNameBytes = 254;
// Enough for those 127 units, which take at most 3 bytes each in UTF-8, 381 together.
constexpr size_t kConvertedNameBytes = 384;
constexpr size_t kAnsiNameBytes = 256;
constexpr size_t kFirstDescriptor = 12;

// A view of one side's record: it owns nothing, and the side supplies the bases to which the
// record's name and group offsets are added.
struct Description {
  const uint8_t* record;                // the PARAMETER_DESCRIPTION
  DescriptionSide side;
  uint32_t using_count() const { return read_at<uint32_t>(record + 4); }
  bool returning() const { return (record[8] & kReturningDescribed) != 0; }
  // The first descriptor; the RETURNING item's follows the USING ones.
  const uint8_t* first_descriptor() const { return record + kFirstDescriptor; }
};

// The kind picks the message's inserts in report(); only kParameter comes with a parameter number.
enum class Disagreement { kNone, kCount, kParameter, kReturning };

// The callee's description, found through its class's method table.
Description callee_description(const CALLEE_REFERENCE* callee) {
  const CLASS_BLOCK* info = callee->link->class_block;
  const auto* table = static_cast<const uint8_t*>(info->code);
  const auto* first = reinterpret_cast<const CLASS_LIST_ENTRY*>(table);
  // The first entry's variable length is taken for the whole table, so the method's entry is found
  // by multiplication and index 0 is the first entry itself.
  size_t stride = sizeof(CLASS_LIST_ENTRY) + first->variable_length;
  const auto* entry = reinterpret_cast<const CLASS_LIST_ENTRY*>(table + stride * callee->method_index);
  const CLASS_BLOCK* interface_block = entry->block;
  const auto* base = reinterpret_cast<const uint8_t*>(interface_block);
  // Two offsets lead from the interface block to the record: one to its method parameters, one to
  // this method's. Names are then relative to the ccb and groups to the gcb of that same block.
  return {base + interface_block->method_parameters_offset + callee->parameter_offset,
          {interface_block->ccb, static_cast<const uint8_t*>(interface_block->gcb)}};
}

// The caller's offsets count from bases kept in the area; a flag there chooses between the two
// group bases.
Description caller_description(const PROGRAM_CONTROL_AREA* area, const uint8_t* record) {
  bool second = (area->parameter_base_flags & PCA_SECOND_GROUP_BASE) != 0;
  return {record, {area->parameter_name_base, area->parameter_group_bases[second ? 1 : 0]}};
}

// A text in the ANSI code page for a Unicode program's message.
std::string for_message(const PROGRAM_CONTROL_AREA* area, std::string text, size_t limit) {
  // Other programs' texts are returned as they are, without applying the limit.
  if ((area->code_set & 0x1F) != CODE_SET_UNICODE) return text;
  text = platform::os::utf8_to_ansi_with_default(text, '_');
  return text.substr(0, std::min(text.size(), limit));
}

// The called name as messages show it.
std::string called_name(const PROGRAM_CONTROL_AREA* area, const CALLEE_REFERENCE* callee) {
  bool national = (callee->name_flags & CALLEE_NAME_NATIONAL) != 0;
  bool unicode = (area->code_set & 0x1F) == CODE_SET_UNICODE;
  // The cut comes before any conversion, so a national Unicode name needs the even limit to keep
  // its last unit whole.
  size_t limit = national && unicode ? kNationalNameBytes : kCalledNameBytes;
  std::string name(callee->name != nullptr ? callee->name : "", std::min<size_t>(callee->name_length, limit));
  bool trimmed = (callee->name_flags & CALLEE_NAME_TRIMMED) != 0;
  if (!national) {
    // For a name of blanks only, find_last_not_of gives npos, and npos + 1 is 0, so the whole name
    // is erased.
    if (trimmed) name.erase(name.find_last_not_of(' ') + 1);
  } else if (unicode) {
    bool big_endian = (area->national_flags & PCA_NATIONAL_BIG_ENDIAN) != 0;
    char16_t blank = (area->national_flags & PCA_NATIONAL_SPACE_NARROW) != 0 ? u' ' : u'\u3000';
    std::u16string wide = platform::os::utf16_from_bytes(name, big_endian);
    if (trimmed) {
      while (!wide.empty() && wide.back() == blank) wide.pop_back();
    }
    // The name goes to UTF-8 first because for_message() expects that of a Unicode program. A name
    // that cannot be converted becomes empty.
    name = std::string(utf8_cut(platform::os::utf16_to_utf8(wide).value_or(std::string()), kConvertedNameBytes));
  } else if (trimmed) {
    // National blanks are taken off in pairs from the end, and only at an even length, where the
    // last two bytes form one character; a 3-byte name is left alone.
    while (name.size() >= 2 && name.size() % 2 == 0 && static_cast<uint8_t>(name[name.size() - 2]) == 0x81 &&
           static_cast<uint8_t>(name.back()) == 0x40) {
      name.resize(name.size() - 2);
    }
  }
  return for_message(area, name, kAnsiNameBytes);
}

// The message must come before abnormal_end(), which does not return. QTR2CFMC relies on that too:
// it has no path of its own for a class that was not found.
[[noreturn]] void class_not_found(PROGRAM_CONTROL_AREA* area, const Conformance& failed) {
  std::string name = for_message(area, failed.class_name, kAnsiNameBytes);
  char code[24];
  std::snprintf(code, sizeof code, "0x%lX", static_cast<unsigned long>(failed.error));
  issue(area->pcb, kClassNotLoaded, {name.c_str(), code}, 0);
  abnormal_end(area->pcb, 0, static_cast<int32_t>(kClassNotLoaded));
}

// Only an answer of 1 counts as taken; a missing service or another answer leaves the disagreement
// to the message. The offer lives on this stack, so it holds only during the call.
bool exception_handler_takes(PROGRAM_CONTROL_AREA* area) {
  VectorRoutine service = area->pcb->vector.QTR1EXCP;
  if (service == nullptr) return false;
  EXCEPTION_OFFER offer{kConformanceFailure, area};
  return service(reinterpret_cast<intptr_t>(area->rcb), kOfferFailure, reinterpret_cast<intptr_t>(&offer), 0, 0, 0,
                 0, 0) == 1;
}

void report(PROGRAM_CONTROL_AREA* area, const CALLEE_REFERENCE* callee, Disagreement kind, uint32_t parameter) {
  CheckReport report(area);
  std::string position = report.position();
  // Only a disagreement of severity U is offered to the handler, and once it is taken message 810
  // is not issued.
  if (report.severity() == 'U' && exception_handler_takes(area)) return;
  std::string name = called_name(area, callee);
  // A wrong third argument gives USING with PARAMETER=3, a wrong number USING with 'NUMBER', and a
  // RETURNING disagreement leaves the detail empty.
  const char* phrase = kind == Disagreement::kReturning ? "RETURNING" : "USING";
  char detail[32] = "";
  if (kind == Disagreement::kCount) std::snprintf(detail, sizeof detail, "'NUMBER'");
  if (kind == Disagreement::kParameter) std::snprintf(detail, sizeof detail, "PARAMETER=%ld", static_cast<long>(parameter));
  std::string program = program_insert(area, NameRule::kWhole, false);
  report.issue(kArgumentsDisagree,
               {report.severity_text(), name.c_str(), phrase, detail, program.c_str(), position.c_str()}, true);
}

}  // namespace
}  // namespace runchecks

// Tests run from cheap to costly and the first disagreement is the one reported: the number of
// arguments, a missing RETURNING item, each argument in turn, and last the RETURNING descriptions.
void QTR2CFMC(PROGRAM_CONTROL_AREA* area, const CALL_CONFORMANCE_REQUEST* request) {
  using namespace runchecks;
  PCB* pcb = area->pcb;
  if (check_off(pcb)) return;
  Description callee = callee_description(request->callee);
  Description caller = caller_description(area, request->caller_parameters);
  uint32_t count = caller.using_count();
  Disagreement kind = Disagreement::kNone;
  uint32_t parameter = 0;
  uint8_t code_set = area->code_set & 0x1F;
  // The loop below walks both records by the caller's count, so unequal counts must be caught here
  // or it would run past the shorter list.
  if (count != callee.using_count()) {
    kind = Disagreement::kCount;
  } else if (caller.returning() && !callee.returning()) {
    // Only the caller's wish for a result needs a partner; a callee's RETURNING item that the
    // caller does not describe is accepted and not compared.
    kind = Disagreement::kReturning;
  } else {
    const uint8_t* sending = caller.first_descriptor();
    const uint8_t* receiving = callee.first_descriptor();
    for (uint32_t i = 1; i <= count && kind == Disagreement::kNone; ++i) {
      // The mode is chosen for each argument from the caller's descriptor alone.
      int mode = (sending[2] & kPassingFlagged) ? kModeFlagged : kModePlain;
      Conformance c = compare_descriptors(pcb, sending, caller.side, receiving, callee.side, mode, area->format_level,
                                          code_set);
      if (c.answer == Conformance::kClassNotFound) class_not_found(area, c);
      if (c.answer == Conformance::kMismatch) {
        kind = Disagreement::kParameter;
        parameter = i;
      }
      // Stepping on after the last argument too leaves both pointers at the RETURNING descriptors,
      // which the comparison after the loop needs. With a count of 0 they are there from the
      // start.
      sending = next_descriptor(sending);
      receiving = next_descriptor(receiving);
    }
    if (kind == Disagreement::kNone && caller.returning()) {
      // The callee's RETURNING item sends, the caller's receives.
      Conformance c = compare_descriptors(pcb, receiving, callee.side, sending, caller.side, kModeReturning,
                                          area->format_level, code_set);
      if (c.answer == Conformance::kClassNotFound) class_not_found(area, c);
      if (c.answer == Conformance::kMismatch) kind = Disagreement::kReturning;
    }
  }
  if (kind != Disagreement::kNone) report(area, request->callee, kind, parameter);
}
