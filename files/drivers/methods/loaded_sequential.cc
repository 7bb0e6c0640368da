// The sequential drivers over a loaded access method: the members of a
// concatenation at OPEN, their blocks, checks and slots, CLOSE REEL/UNIT,
// and the result rows of their record operations.

#include "files/drivers/methods/loaded_sequential.h"

#include <cstring>
#include <string>

#include "files/drivers/assign/assign_text.h"
#include "files/drivers/methods/assign_names.h"
#include "files/drivers/methods/loaded_drivers.h"
#include "files/drivers/methods/record_failures.h"

namespace recdrivers {
namespace {

enum OpenMode : uint8_t { kInput = 1, kInputOutput = 2, kOutput = 3, kExtend = 4 };

constexpr uint32_t kExtendOptions = 0x53040004;  // ACB.options_1 of EXTEND: input as well
constexpr int16_t kInvalidAssign = 157;
constexpr uint8_t kOptionalFile = 0x80;          // FileDescriptionBlock.record_flags

// The whole ASSIGN value of a file named by a file identifier (the only
// kind whose value may list a concatenation), empty for the others or
// when it cannot be read: the OPEN then reports the name's failure.
std::string assign_value_of(const Frame& frame, FileControlBlock* file, access_methods::LockTexts* texts) {
  if ((file->description->name_kind & 0x0F) != kNameFileIdentifier || frame.rcb == nullptr) return {};
  ACB acb{};
  RPL rpl{};
  fill_common_blocks(file, acb, rpl, "ESDS", "SEQ", 0, 0, 0);
  std::string value;
  if (access_methods::assign_option_value(frame.pcb, frame.rcb, &acb, texts, &value) != 0) return {};
  return value;
}

}  // namespace

bool take_sequential_members(const Frame& frame, FileControlBlock* file, access_methods::LockTexts* texts) {
  if (!take_concatenation(frame.rcb, file, assign_value_of(frame, file, texts), access_methods::kAssignNameCharacters)) {
    fail(file, kInvalidAssign, "INV-ASSIGN");
    return false;
  }
  // A concatenation is read only.
  bool concatenated = (file->assign_options & kAssignConcatOption) != 0;
  if (concatenated && (file->open_mode == kOutput || file->open_mode == kExtend)) {
    fail(file, 107, "UNSUPPORT ");
    return false;
  }
  return true;
}

void prepare_member(const Frame& frame, FileControlBlock* file, ACB& acb, RPL& rpl, uint32_t* key_area,
                    const std::vector<std::string_view>& names, uint32_t index) {
  SequentialOptionWords words = sequential_option_words(file->open_mode);
  if (file->open_mode == kExtend) words.acb = kExtendOptions;
  fill_common_blocks(file, acb, rpl, "ESDS", "SEQ", words.acb, sequential_option_word_2(file), words.rpl);
  rpl.key_list = reinterpret_cast<uint8_t*>(key_area);
  rpl.start_key_length = sizeof *key_area;
  // Each member opens by its own name from the list, in order.
  acb.member_name = index < names.size() ? names[index].data() : nullptr;
  acb.member_name_length = index < names.size() ? static_cast<uint16_t>(names[index].size()) : 0;
  frame.layer.request(AM_INIT_ACB, &acb);
  frame.layer.request(AM_INIT_RPL, &rpl);
}

void install_sequential_slots(FileControlBlock* file, FileWorkArea* header, bool optional_absent,
                              const SequentialEntries& entries, uint16_t* current_member, uint32_t* record_number,
                              ACB* const* members, uint32_t count) {
  FileOperation* slots = file->slots;  // WRITE, READ, REWRITE, START, DELETE
  switch (file->open_mode) {
    case kInput: slots[1] = optional_absent ? entries.read_absent : entries.read; break;
    case kInputOutput:
      slots[1] = entries.read;
      slots[2] = entries.rewrite;
      break;
    default: slots[0] = entries.write; break;
  }
  header->position_flags |= kMemberPositionValid | kMemberRecordPosition;
  header->state_flags &= static_cast<uint8_t>(~(FWA_AT_END | FWA_NO_SPACE));
  *current_member = 0;
  *record_number = 0;
  // The members' names lay in the OPEN's name block, which goes now.
  for (uint32_t i = 0; i < count; ++i) members[i]->member_name = nullptr;
}

void check_opened_file(const Frame& frame, FileControlBlock* file, ACB* acb, uint8_t kind, const char* kind_text,
                       bool variable_length_checked) {
  constexpr uint8_t kChecksFailure = kOpenFailure | kPrimeOpen;
  const FileDescriptionBlock* description = file->description;
  int16_t conflict = attribute_conflict(file);
  bool variable = (description->record_flags & kVariableRecords) != 0;
  intptr_t record_mode = query_path(frame, acb, AM_QUERY_VARIABLE);
  auto length_differs = [&] {
    if (variable && !variable_length_checked) return false;
    intptr_t size = query_path(frame, acb, AM_QUERY_RECORD_LENGTH);
    return variable ? size < static_cast<intptr_t>(description->maximum_record) : size != file->record_length;
  };
  if (record_mode == -1) {
    // The file is open in the library: it is closed again whatever the
    // text's result.
    fail(file, method_error_text(frame.layer, file, acb, 255), nullptr, kChecksFailure);
  } else if ((record_mode != 0) != variable) {
    fail(file, 101, "REC-MODE  ", kChecksFailure);
  } else if (length_differs()) {
    fail(file, conflict, "INV-LRECL ", kChecksFailure);
  } else if (!test_path(frame, acb, AM_TEST_KIND, kind)) {
    fail(file, conflict, kind_text, kChecksFailure);
  } else if ((description->record_flags & kOptionalFile) &&
             (file->open_mode == kInputOutput || file->open_mode == kExtend) &&
             test_path(frame, acb, AM_TEST_OPEN_INFO, 1)) {
    // Created by this OPEN: reported once the file is open.
    set_result(file, 7, "*FILE-CRE*");
  }
}

int32_t close_reel_without_reels(const NativeDriver&, const Frame& frame, FILE_CONTROL_BLOCK_LIST* list) {
  if (list->count == 0) return 0;
  FileControlBlock* file = list->files[0];
  clear_status(file);
  auto* area = static_cast<FileWorkArea*>(file->work_area);
  if (area == nullptr) {
    fail(file, 30, "NOT-OPENED");
  } else if (area->state_flags & FWA_BUSY) {
    fail(file, 51, "BLKED-FILE");
  } else {
    set_result(file, 9, "*NON-REEL*");
    file->request_flags |= kErrorFound;
    frame.report(file);
    return 0;
  }
  frame.report(file);
  return -1;
}

int32_t fail_sequential_record(const Frame& frame, FileControlBlock* file, FileWorkArea& header, int32_t feedback,
                               bool exclusive_keeps_position) {
  if (feedback < 0) return report_call_error(frame, file, feedback);
  switch (feedback) {
    case 0x7F01:
      header.state_flags |= FWA_AT_END;
      set_result(file, 10, "*AT END* ");
      break;
    case 0x7F05:
    case 0x7F14:
      // The same READ may be tried again once the lock is gone.
      if (feedback == 0x7F14 || exclusive_keeps_position) header.position_flags |= kMemberPositionValid;
      set_result(file, feedback == 0x7F05 ? 65 : 111, feedback == 0x7F05 ? "EXCL-ERROR" : "REC-LOCK  ");
      break;
    case 0x7F06:
      header.state_flags |= FWA_NO_SPACE;
      set_result(file, 22, "*NO SPACE*");
      break;
    case 0x7F08: set_result(file, 53, "INV-LEN   "); break;
    case 0x7F11: set_result(file, 35, "POS-ERROR "); break;
    case 0x7F17: set_result(file, 3, "PHYSIC-ERR"); break;
    case 0x7F18: set_result(file, 83, "*MAX-RECL*"); break;
    case 0x7FFE: set_result(file, 33, "ALTD-LEN  "); break;
    default: set_shared_failure(frame, file, feedback); break;
  }
  return report_operation(frame, file);
}

}  // namespace recdrivers
