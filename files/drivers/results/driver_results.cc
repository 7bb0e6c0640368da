// The native drivers' results: what every access-method answer and every
// check of the drivers leaves in the FileControlBlock. The results of a
// failed OPEN are the native families' rows of the one table of OPEN
// results (open_result_table.h). Codes the tables do not know go to the
// layer's own texts (requests 60 and 64), so a mapping never fails.

#include "files/drivers/results/driver_results.h"

#include <algorithm>
#include <cstring>

#include "files/drivers/results/open_failure.h"

namespace recdrivers {
namespace {

constexpr uint16_t kPositionEstablished = 0x8000;  // FileWorkArea.position_flags
constexpr uint16_t kOptionalAbsent = 0x0800;

// A code and its text; a null text leaves the detail text blank.
struct Outcome {
  int16_t code;
  const char* text;
};

void blank(char* detail) { std::memset(detail, ' ', kDetailLength); }

}  // namespace

int16_t acb_text(const LayerCaller& layer, FileControlBlock* file, ACB* acb) {
  blank(file->detail_text);
  acb->detail_text = file->detail_text;
  return static_cast<int16_t>(layer.request(AM_ACB_ERROR_TEXT, acb));
}

int16_t rpl_text(const LayerCaller& layer, FileControlBlock* file, RPL* rpl, int32_t feedback) {
  blank(file->detail_text);
  rpl->detail_text = file->detail_text;
  return static_cast<int16_t>(layer.request(AM_RPL_ERROR_TEXT, rpl, feedback));
}

void with_extra_text(FileControlBlock* file, int16_t code) {
  blank(file->detail_text);
  file->report_flags |= FCB_EXTRA_TEXT;
  set_result(file, code, nullptr);
}

void clear_status(FileControlBlock* file) {
  file->error_byte = 0;
  file->request_flags = 0;
  file->result_code = 0;
}

void set_result(FileControlBlock* file, int16_t code, const char* text) {
  file->result_code = code;
  file->error_byte |= FCB_RESULT_PENDING;
  if (text != nullptr) {
    blank(file->detail_text);
    std::memcpy(file->detail_text, text, std::min<size_t>(std::strlen(text), kDetailLength));
  }
}

void fail(FileControlBlock* file, int16_t code, const char* text, uint8_t flags) {
  set_result(file, code, text);
  file->request_flags |= flags;
}

int32_t LayerCaller::request(int32_t code, const void* a3, intptr_t a4, const void* a5, const void* a6) const {
  return entry(first, code, reinterpret_cast<intptr_t>(a3), a4, reinterpret_cast<intptr_t>(a5),
               reinterpret_cast<intptr_t>(a6));
}

int32_t LayerCaller::acb_result(ACB* acb) const {
  acb->sub_code = AM_QUERY_RESULT;
  request(AM_QUERY_ACB, acb);
  return static_cast<int32_t>(acb->answer);
}

int32_t LayerCaller::rpl_result(RPL* rpl) const {
  rpl->sub_code = 1;
  request(AM_QUERY_RPL, rpl);
  return rpl->answer;
}

int16_t attribute_conflict(const FileControlBlock* file) { return attribute_conflict_result(file->open_mode); }

int16_t key_attribute_conflict(const FileControlBlock* file) { return file->open_mode == 3 ? 80 : 84; }

bool take_absent_optional_input(FileControlBlock* file, bool* optional_absent) {
  if ((file->description->record_flags & 0x80) == 0 || file->open_mode != 1) return false;
  set_result(file, 7, "*UNCIN OP*");
  file->request_flags |= kErrorFound;
  if (auto* area = static_cast<FileWorkArea*>(file->work_area)) area->position_flags |= kOptionalAbsent;
  *optional_absent = true;
  return true;
}

bool map_open_feedback(const LayerCaller& layer, FileControlBlock* file, ACB* acb, NativeOrganization organization,
                       bool* optional_absent) {
  OpenFamily family = organization == NativeOrganization::kIndexed    ? OpenFamily::kNativeIndexed
                      : organization == NativeOrganization::kRelative ? OpenFamily::kNativeRelative
                                                                      : OpenFamily::kNativeSequential;
  return map_failed_open(layer, file, acb, family, kAcbText, optional_absent);
}

void map_alternate_open_feedback(const LayerCaller& layer, FileControlBlock* file, ACB* acb) {
  int32_t feedback = layer.acb_result(acb);
  if (feedback == 0) return;
  fail_open(layer, file, acb, feedback, OpenFamily::kNativeAlternate, kAcbText, kOpenFailure | kAlternatesOpen,
            nullptr);
}

void map_close_feedback(const LayerCaller& layer, FileControlBlock* file, ACB* prime, ACB* const* others,
                        uint32_t other_count, NativeOrganization organization) {
  int32_t feedback = layer.acb_result(prime);
  Outcome outcome{0, nullptr};
  switch (feedback) {
    case 0:
      if (organization == NativeOrganization::kRelative) return;
      for (uint32_t i = 0; i < other_count && outcome.code == 0; ++i) {
        if (layer.acb_result(others[i]) != 0) outcome.code = acb_text(layer, file, others[i]);
      }
      if (outcome.code == 0) return;
      break;
    case 0x7F27: outcome = {134, "ABANDONED "}; break;
    case 0x7F21: outcome = {static_cast<int16_t>(organization == NativeOrganization::kSequential ? 22 : 21),
                            "*NO SPACE*"}; break;
    case 0x7F28:
    case 0x7F29: with_extra_text(file, feedback == 0x7F28 ? 135 : 136); break;
    default: outcome.code = acb_text(layer, file, prime); break;
  }
  if (outcome.code != 0) set_result(file, outcome.code, outcome.text);
  file->request_flags = static_cast<uint8_t>((file->request_flags | kErrorFound | kRequestFailed) & ~kOwnWorkArea);
}

void map_operation_feedback(const LayerCaller& layer, FileControlBlock* file, RPL* rpl, FileWorkArea* area,
                            NativeOrganization organization, bool keyed_read) {
  int32_t feedback = layer.rpl_result(rpl);
  bool sequential = organization == NativeOrganization::kSequential;
  bool relative = organization == NativeOrganization::kRelative;
  Outcome outcome{0, nullptr};
  if (feedback < 0) {
    // The number itself, its bytes in memory order, as the detail text.
    blank(file->detail_text);
    layer.request(AM_CODE_TEXT, file->detail_text, -static_cast<intptr_t>(feedback));
    set_result(file, 3, nullptr);
    return;
  }
  switch (feedback) {
    case 0x7F01:
      if (sequential || (file->statement_code == FILE_READ && !keyed_read)) {
        area->state_flags |= FWA_AT_END;
        outcome = {10, "*AT END*  "};
      } else {
        outcome = {18, "*NO REC*  "};
      }
      break;
    case 0x7F02: if (!sequential) outcome = {17, "*DUP KEY* "}; break;
    case 0x7F03: if (!sequential && !relative) outcome = {16, "*NO ASEND*"}; break;
    case 0x7F04: if (!sequential) outcome = {18, "*NO REC*  "}; break;
    case 0x7F05: outcome = {65, "EXCL-ERROR"}; break;
    case 0x7F06:
      area->state_flags |= FWA_NO_SPACE;
      outcome = {static_cast<int16_t>(sequential ? 22 : 21), "*NO SPACE*"};
      break;
    case 0x7F07: if (!sequential && !relative) outcome = {15, "*KEY-CHG* "}; break;
    case 0x7F08: outcome = {114, "INV-LEN   "}; break;
    case 0x7F11: outcome = {35, "POS-ERROR "}; break;
    case 0x7F14:
      area->position_flags |= kPositionEstablished;
      outcome = {111, "REC-LOCK  "};
      break;
    case 0x7F16: outcome = {113, "READ-ONLY "}; break;
    case 0x7F17: if (sequential) outcome = {3, "PHYSIC-ERR"}; break;
    case 0x7F18: if (sequential) outcome = {83, "*MAX-RECL*"}; break;
    case 0x7F19: outcome = {137, "ABANDONED "}; break;
    case 0x7F20: with_extra_text(file, 138); return;
    case 0x7F21: with_extra_text(file, 139); return;
    case 0x7FFE: if (sequential || relative) outcome = {33, "ALTD-LEN  "}; break;
    case 0x7FFF: if (!sequential && !relative) outcome = {21, "*NO SPACE*"}; break;
    default: break;
  }
  if (outcome.code == 0) outcome.code = rpl_text(layer, file, rpl);
  set_result(file, outcome.code, outcome.text);
}

}  // namespace recdrivers
