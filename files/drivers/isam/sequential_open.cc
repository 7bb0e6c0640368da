// The ISAM sequential driver's part of OPEN and CLOSE on the shared driver
// frame: the concatenation read from the ASSIGN value, its FWA (an ACB and
// RPL per member), the checks of each opened member, the operation slots,
// CLOSE REEL/UNIT (no reels in the library), its main entry and its close
// of a file left open.

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "files/drivers/assign/assign_text.h"
#include "files/drivers/assign/concatenation_list.h"
#include "files/drivers/isam/isam_access.h"
#include "files/drivers/isam/isamdrivers.h"
#include "files/drivers/isam/sequential_driver.h"
#include "files/drivers/sequential/sequential_work_area.h"

namespace isamdrivers {
namespace {

using recdrivers::fail;

enum OpenMode : uint8_t { kInput = 1, kInputOutput = 2, kOutput = 3, kExtend = 4 };

constexpr uint32_t kExtendOptions = 0x53040004;  // ACB.options_1 of EXTEND: input as well
constexpr int16_t kInvalidAssign = 157;

using recdrivers::sequential_area_head;
using recdrivers::sequential_unit_count;

// The whole ASSIGN value of a file named by a file identifier (the only
// kind whose value may list a concatenation), empty for the others or
// when it cannot be read: the OPEN then reports the name's failure.
std::string assign_value_of(const Frame& frame, FileControlBlock* file) {
  if ((file->description->name_kind & 0x0F) != recdrivers::kNameFileIdentifier || frame.rcb == nullptr) return {};
  ACB acb{};
  RPL rpl{};
  recdrivers::fill_common_blocks(file, acb, rpl, "ESDS", "SEQ", 0, 0, 0);
  std::string value;
  if (assign_option_value(frame.pcb, frame.rcb, &acb, &value) != 0) return {};
  return value;
}

bool open_check(const Frame& frame, FileControlBlock* file) {
  if (!storage_class_allowed(frame, file)) return false;
  if (!recdrivers::take_concatenation(frame.rcb, file, assign_value_of(frame, file), kNameCharacters)) {
    fail(file, kInvalidAssign, "INV-ASSIGN");
    return false;
  }
  // A concatenation is read only.
  bool concatenated = (file->assign_options & recdrivers::kAssignConcatOption) != 0;
  if (concatenated && (file->open_mode == kOutput || file->open_mode == kExtend)) {
    fail(file, 107, "UNSUPPORT ");
    return false;
  }
  return true;
}

void prepare_blocks(const Frame& frame, FileControlBlock* file, FileWorkArea* header) {
  auto* area = reinterpret_cast<IsamSequentialArea*>(header);
  area->member_count = static_cast<uint16_t>(sequential_unit_count(file));
  area->members =
      reinterpret_cast<IsamMember*>(reinterpret_cast<char*>(area) + sequential_area_head(sizeof(IsamSequentialArea)));
  area->current_member = 0;
  area->record_number = 0;
  recdrivers::SequentialOptionWords words = recdrivers::sequential_option_words(file->open_mode);
  if (file->open_mode == kExtend) words.acb = kExtendOptions;
  std::vector<std::string_view> names = recdrivers::member_names(file);
  for (uint32_t i = 0; i < area->member_count; ++i) {
    IsamMember& member = area->members[i];
    recdrivers::fill_common_blocks(file, member.acb, member.rpl, "ESDS", "SEQ", words.acb,
                                   recdrivers::sequential_option_word_2(file), words.rpl);
    member.rpl.key_list = reinterpret_cast<uint8_t*>(&area->record_number);
    member.rpl.start_key_length = sizeof area->record_number;
    // Each member opens by its own name from the list, in order.
    member.acb.member_name = i < names.size() ? names[i].data() : nullptr;
    member.acb.member_name_length = i < names.size() ? static_cast<uint16_t>(names[i].size()) : 0;
    frame.layer.request(AM_INIT_ACB, &member.acb);
    frame.layer.request(AM_INIT_RPL, &member.rpl);
  }
}

// The checks of one opened member; the first failure ends them.
void check_attributes(const Frame& frame, FileControlBlock* file, FileWorkArea* header, uint32_t unit) {
  auto* area = reinterpret_cast<IsamSequentialArea*>(header);
  check_library_file(frame, file, &area->members[unit].acb, 1, "NOT-ESDS  ");
}

void install_slots(FileControlBlock* file, FileWorkArea* header, bool optional_absent) {
  auto* area = reinterpret_cast<IsamSequentialArea*>(header);
  FileOperation* slots = file->slots;  // WRITE, READ, REWRITE, START, DELETE
  switch (file->open_mode) {
    case kInput: slots[1] = optional_absent ? QTR5VSQE_yrdinunc : QTR5VSQE_yrdinsq; break;
    case kInputOutput:
      slots[1] = QTR5VSQE_yrdinsq;
      slots[2] = QTR5VSQE_yrwiosq;
      break;
    default: slots[0] = QTR5VSQE_ywrotsq; break;
  }
  header->position_flags |= kSequentialPositionValid | kSequentialRecordPosition;
  header->state_flags &= static_cast<uint8_t>(~(FWA_AT_END | FWA_NO_SPACE));
  area->current_member = 0;
  area->record_number = 0;
  // The members' names lay in the OPEN's name block, which goes now.
  for (uint32_t i = 0; i < area->member_count; ++i) area->members[i].acb.member_name = nullptr;
}

// CLOSE REEL/UNIT: the library keeps no reels. The file stays open and
// positioned, with 9 "*NON-REEL*".
int32_t close_reel(const NativeDriver&, const Frame& frame, FILE_CONTROL_BLOCK_LIST* list) {
  if (list->count == 0) return 0;
  FileControlBlock* file = list->files[0];
  recdrivers::clear_status(file);
  auto* area = static_cast<FileWorkArea*>(file->work_area);
  if (area == nullptr) {
    fail(file, 30, "NOT-OPENED");
  } else if (area->state_flags & FWA_BUSY) {
    fail(file, 51, "BLKED-FILE");
  } else {
    recdrivers::set_result(file, 9, "*NON-REEL*");
    file->request_flags |= recdrivers::kErrorFound;
    frame.report(file);
    return 0;
  }
  frame.report(file);
  return -1;
}

NativeDriver make_driver() {
  NativeDriver driver{recdrivers::NativeOrganization::kSequential,
                      {'V', 'S', 'E', 'Q'},
                      503,
                      504,
                      QTR5VSQE,
                      QTR5VSQE_yclosee,
                      0,
                      recdrivers::member_area_size<IsamSequentialArea, IsamMember>,
                      prepare_blocks,
                      recdrivers::member_paths<IsamSequentialArea>,
                      recdrivers::member_path_count<IsamSequentialArea>,
                      check_attributes,
                      nullptr,
                      install_slots};
  driver.open_check = open_check;
  driver.every_unit = true;
  driver.reports_close_result = true;
  driver.close_reel = close_reel;
  driver.map_open = map_isam_open;
  driver.map_close = map_isam_close;
  driver.close_failure_text = isam_error_text;
  return driver;
}

}  // namespace

const NativeDriver kIsamSequentialDriver = make_driver();

}  // namespace isamdrivers

int32_t QTR5VSQE(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  return isamdrivers::isam_main_entry(isamdrivers::kIsamSequentialDriver, area, code_or_file, list);
}

int32_t QTR5VSQE_yclosee(void* owner, FileWorkArea* area, int32_t code) {
  return recdrivers::close_left_open(isamdrivers::kIsamSequentialDriver, QTR5VISE, owner, area, code);
}

int32_t QTR5VSQE_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return recdrivers::read_absent_sequential(isamdrivers::isam_frame(area, 0), file);
}
