// The sequential driver over the external handler: its FWA, the ACB and
// RPL of each member, the operation slots by open mode, its main entry and
// its close at run end. OPEN, CLOSE and UNLOCK run the shared driver frame
// with these steps and the handler's result tables.

#include <cstring>

#include "files/drivers/assign/concatenation_list.h"
#include "files/drivers/handler/handlerdrivers.h"
#include "files/drivers/handler/sequential/sequential_handler.h"
#include "files/drivers/sequential/sequential_work_area.h"

namespace handlerdrivers {
namespace {

using recdrivers::fail;

constexpr uint8_t kInput = 1, kInputOutput = 2, kOutput = 3, kExtend = 4;
constexpr uint8_t kCloseNoRewind = 0x40;    // FileControlBlock.phrase_flags of CLOSE

constexpr uint32_t kExtendOptions = 0x53040004;   // ACB.options_1 of EXTEND at the handler

using recdrivers::sequential_area_head;
using recdrivers::sequential_unit_count;

void prepare_blocks(const Frame& frame, FileControlBlock* file, FileWorkArea* header) {
  auto* area = reinterpret_cast<SequentialHandlerArea*>(header);
  area->member_count = static_cast<uint16_t>(sequential_unit_count(file));
  area->members = reinterpret_cast<HandlerMember*>(reinterpret_cast<char*>(area) +
                                                   sequential_area_head(sizeof(SequentialHandlerArea)));
  area->current_member = 0;
  area->rpl_word = 0;
  recdrivers::SequentialOptionWords words = recdrivers::sequential_option_words(file->open_mode);
  if (file->open_mode == kExtend) words.acb = kExtendOptions;
  std::vector<std::string_view> names = recdrivers::member_names(file);
  for (uint32_t i = 0; i < area->member_count; ++i) {
    HandlerMember& member = area->members[i];
    recdrivers::fill_common_blocks(file, member.acb, member.rpl, "ESDS", "SEQ", words.acb, recdrivers::sequential_option_word_2(file),
                                   words.rpl);
    member.rpl.record_number = &area->rpl_word;
    member.rpl.start_key_length = 4;
    frame.layer.request(AM_INIT_ACB, &member.acb);
    frame.layer.request(AM_INIT_RPL, &member.rpl);
    member.acb.member_name = i < names.size() ? names[i].data() : nullptr;
    member.acb.member_name_length = i < names.size() ? static_cast<uint16_t>(names[i].size()) : 0;
  }
}

// The handler checks what it opens itself.
void check_attributes(const Frame&, FileControlBlock*, FileWorkArea*, uint32_t) {}

FileOperation slot(int32_t (*entry)(PROGRAM_CONTROL_AREA*, FileControlBlock*)) { return entry; }

void install_slots(FileControlBlock* file, FileWorkArea* header, bool optional_absent) {
  auto* area = reinterpret_cast<SequentialHandlerArea*>(header);
  FileOperation* slots = file->slots;   // WRITE, READ, REWRITE, START, DELETE
  switch (file->open_mode) {
    case kInput: slots[1] = slot(optional_absent ? QTR5VSQF_yrdinunc : QTR5VSQF_yrdinsq); break;
    case kInputOutput:
      slots[1] = slot(QTR5VSQF_yrdinsq);
      slots[2] = slot(QTR5VSQF_yrwiosq);
      break;
    default: slots[0] = slot(QTR5VSQF_ywrotsq); break;
  }
  area->current_member = 0;
  area->rpl_word = 0;
  header->state_flags &= static_cast<uint8_t>(~(FWA_AT_END | FWA_NO_SPACE));
  // The members' names lay in the OPEN's name block, which goes now.
  for (uint32_t i = 0; i < area->member_count; ++i) area->members[i].acb.member_name = nullptr;
}

bool open_check(const Frame& frame, FileControlBlock* file) {
  if (!program_code_set_accepted(frame, file)) return false;
  if (!read_concatenation(frame, file)) return false;
  // A concatenation is read only.
  bool concatenated = (file->assign_options & recdrivers::kAssignConcatOption) != 0;
  if (concatenated && (file->open_mode == kOutput || file->open_mode == kExtend)) {
    fail(file, 107, "UNSUPPORT ");
    return false;
  }
  return true;
}

// CLOSE with the no-rewind option marks the first ACB; the handler's close
// takes the phrase from the file itself.
bool close_as_unit(FileControlBlock* file) {
  auto* area = sequential_handler_area(file);
  if (area != nullptr && (file->phrase_flags & kCloseNoRewind)) area->members[0].acb.options_2 |= ACB_OPT2_CLOSE_OPTION;
  return false;
}

NativeDriver make_driver() {
  NativeDriver driver{recdrivers::NativeOrganization::kSequential,
                      {'V', 'S', 'E', 'Q'},
                      503,
                      504,
                      QTR5VSQF,
                      QTR5VSQF_yclosee,
                      0,
                      recdrivers::member_area_size<SequentialHandlerArea, HandlerMember>,
                      prepare_blocks,
                      recdrivers::member_paths<SequentialHandlerArea>,
                      recdrivers::member_path_count<SequentialHandlerArea>,
                      check_attributes,
                      nullptr,
                      install_slots};
  driver.open_check = open_check;
  driver.every_unit = true;
  driver.close_as_unit = close_as_unit;
  driver.reports_close_result = true;
  driver.close_reel = close_reel_as_close;
  driver.map_open = map_handler_open;
  driver.map_close = map_handler_close;
  return driver;
}

}  // namespace

const NativeDriver kSequentialHandlerDriver = make_driver();

}  // namespace handlerdrivers

int32_t QTR5VSQF(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  return handlerdrivers::handler_main_entry(handlerdrivers::kSequentialHandlerDriver, area, code_or_file, list);
}

int32_t QTR5VSQF_yclosee(void* owner, FileWorkArea* area, int32_t code) {
  return recdrivers::close_left_open(handlerdrivers::kSequentialHandlerDriver, QTR5VISF, owner, area, code);
}

int32_t QTR5VSQF_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return recdrivers::read_absent_sequential(handlerdrivers::handler_frame(area, 0), file);
}
