// The sequential driver's part of OPEN and CLOSE: its FWA (a unit per
// physical file), the option words by open mode, the checks of each unit
// once the file is open, the operation slots, the reel checks of OPEN and
// CLOSE, and CLOSE REEL/UNIT, which leaves the file open.

#include <cstring>
#include <vector>

#include "files/drivers/assign/concatenated_names.h"
#include "files/drivers/sequential/sequential_work_area.h"

namespace recdrivers {
namespace {

enum OpenMode : uint8_t { kInput = 1, kInputOutput = 2, kOutput = 3, kExtend = 4 };

constexpr uint8_t kReelPhrase = 0x40;        // OPEN: the reel check; CLOSE: REEL
constexpr uint8_t kUnitPhrase = 0x80;        // OPEN: option 0x4000; CLOSE: UNIT
// Marks the three attribute checks that refuse the OPEN; the results 7 and 117 in check_attributes
// are set without it.
constexpr uint8_t kCheckFailure = kOpenFailure | kPrimeOpen;
// Stands in the driver table and is also what close_reel passes to end_run_unit, so both must keep
// the same number.
constexpr int32_t kCloseReport = 504;

// The units lie directly behind the head in one block. prepare_blocks finds them with the same
// sequential_area_head call, so the size here and the offset there must change together.
uint32_t work_area_size(const FileControlBlock* file) {
  return sequential_area_head(sizeof(SequentialWorkArea)) +
         sequential_unit_count(file) * static_cast<uint32_t>(sizeof(SequentialUnit));
}


// Fills one unit's ACB and RPL first and only then has the layer initialize them, since the layer
// is handed the finished blocks.
void prepare_unit(const Frame& frame, FileControlBlock* file, SequentialWorkArea* area, SequentialUnit& unit) {
  SequentialOptionWords words = sequential_option_words(file->open_mode);
  ACB& acb = unit.acb;
  RPL& rpl = unit.rpl;
  fill_common_blocks(file, acb, rpl, "ESDS", "SEQ", words.acb, sequential_option_word_2(file), words.rpl);
  // Every unit's RPL points at the one record number in the work area, so the units share it and
  // it must live as long as they do.
  rpl.key_list = area->record_number;
  rpl.start_key_length = sizeof area->record_number;
  frame.layer.request(AM_INIT_ACB, &acb);
  frame.layer.request(AM_INIT_RPL, &rpl);
}

// The count and the units pointer are set before the loop, which depends on both. The names of a
// concatenation come last, because QTR5FINF collects the ACBs of the units prepared here.
void prepare_blocks(const Frame& frame, FileControlBlock* file, FileWorkArea* header) {
  auto* area = reinterpret_cast<SequentialWorkArea*>(header);
  area->unit_count = static_cast<uint16_t>(sequential_unit_count(file));
  area->units = reinterpret_cast<SequentialUnit*>(reinterpret_cast<char*>(area) + sequential_area_head(sizeof(SequentialWorkArea)));
  area->current_file = 0;
  for (uint32_t i = 0; i < area->unit_count; ++i) prepare_unit(frame, file, area, area->units[i]);
  if (file->assign_options & kAssignConcatOption) QTR5FINF(frame.pcb, file);
}

uint32_t path_count(const FileWorkArea* header) {
  return reinterpret_cast<const SequentialWorkArea*>(header)->unit_count;
}

// `out` must have room for unit_count entries when with_others is set; otherwise only the first
// unit's ACB is stored and 1 is returned.
uint32_t access_paths(FileWorkArea* header, ACB** out, bool with_others) {
  auto* area = reinterpret_cast<SequentialWorkArea*>(header);
  uint32_t count = with_others ? area->unit_count : 1;
  for (uint32_t i = 0; i < count; ++i) out[i] = &area->units[i].acb;
  return count;
}

// Checks one unit. The tests form a single chain, so the first that applies decides the result: an
// OPTIONAL file just created gets 7 and is not tested for a reel any more.
void check_attributes(const Frame& frame, FileControlBlock* file, FileWorkArea* header, uint32_t unit) {
  auto* area = reinterpret_cast<SequentialWorkArea*>(header);
  const FileDescriptionBlock* description = file->description;
  ACB* acb = &area->units[unit].acb;
  int16_t conflict = attribute_conflict(file);
  bool variable = (description->record_flags & kVariableRecords) != 0;
  uint8_t mode = file->open_mode;
  // A variable file may have room for longer records than the program describes, a fixed one must
  // match exactly. With a maximum of 200, a variable file of 250 passes and one of 150 fails; a
  // fixed record of 80 needs exactly 80.
  if ((query_path(frame, acb, AM_QUERY_VARIABLE) != 0) != variable) {
    fail(file, conflict, "REC-MODE  ", kCheckFailure);
  } else if (intptr_t length = query_path(frame, acb, AM_QUERY_RECORD_LENGTH);
             variable ? length < static_cast<intptr_t>(description->maximum_record) : length != file->record_length) {
    fail(file, conflict, "INV-LRECL ", kCheckFailure);
  } else if (!test_path(frame, acb, AM_TEST_KIND, 1)) {
    fail(file, conflict, "NOT-ESDS  ", kCheckFailure);
  } else if ((description->record_flags & kSequentialOptional) && (mode == kInputOutput || mode == kExtend) &&
             test_path(frame, acb, AM_TEST_OPEN_INFO, 1)) {
    set_result(file, 7, "*FILE-CRE*");
  } else if ((file->phrase_flags & kReelPhrase) && !test_path(frame, acb, AM_TEST_OPEN_INFO, 2)) {
    // Opened all the same; reported once the slots are in.
    set_result(file, 117, "*NON-REEL*");
  }
}

// Chooses the READ, WRITE and REWRITE entries by open mode. The first unit's access flags decide
// for all units whether the direct routines are used. A direct file opened for I-O gets no REWRITE
// entry here.
void install_slots(FileControlBlock* file, FileWorkArea* header, bool optional_absent) {
  auto* area = reinterpret_cast<SequentialWorkArea*>(header);
  FileOperation* slots = file->slots;  // WRITE, READ, REWRITE, START, DELETE
  bool direct = (area->units[0].acb.access_flags & ACB_ACCESS_DIRECT) != 0;
  switch (file->open_mode) {
    case kInput: slots[1] = direct ? direct_read : QTR5VSEQ_yrdinsq; break;
    case kInputOutput:
      slots[1] = direct ? direct_read : QTR5VSEQ_yrdinsq;
      if (!direct) slots[2] = QTR5VSEQ_yrwiosq;
      break;
    default: slots[0] = direct ? direct_write : QTR5VSEQ_ywrotsq; break;
  }
  // Comes after the switch so that it replaces either READ entry, direct or not.
  if (optional_absent && file->open_mode == kInput) slots[1] = QTR5VSEQ_yrdinunc;
  area->current_file = 0;
  std::memset(area->record_number, 0, sizeof area->record_number);
  // A fresh DirectReading is not yet started, so the first direct READ fetches a buffer instead of
  // taking zero delivered bytes for the end of the file.
  for (uint32_t i = 0; i < area->unit_count; ++i) area->units[i].direct = DirectReading{};
}

// A concatenation is read only.
bool open_check(const Frame&, FileControlBlock* file) {
  // Tests the option alone and not the number of names, so a concatenation of a single file is
  // refused as well.
  if ((file->assign_options & kAssignConcatOption) && (file->open_mode == kOutput || file->open_mode == kExtend)) {
    fail(file, 107, "UNSUPPORT ");
    return false;
  }
  return true;
}

// REEL sets the close option on the first unit only; the answer tells whether UNIT was given. The
// work area must exist, as it is used unchecked.
bool close_as_unit(FileControlBlock* file) {
  if (file->phrase_flags & kReelPhrase) sequential_area(file)->units[0].acb.options_2 |= ACB_OPT2_CLOSE_OPTION;
  return (file->phrase_flags & kUnitPhrase) != 0;
}

// The reel check of CLOSE REEL and CLOSE UNIT: a file the system did not
// treat as a reel (a disk file) is no reel.
void after_close(const Frame& frame, FileControlBlock* file) {
  // The first unit that is no reel settles the result, and the rest are not asked.
  if (!(file->phrase_flags & (kReelPhrase | kUnitPhrase))) return;
  SequentialWorkArea* area = sequential_area(file);
  for (uint32_t i = 0; i < area->unit_count; ++i) {
    if (!test_path(frame, &area->units[i].acb, AM_TEST_OPEN_INFO, 2)) {
      set_result(file, 9, "*NON-REEL*");
      return;
    }
  }
}

// CLOSE REEL/UNIT: the first listed file's units get CLOSE UNIT; the file
// stays open with its FWA and slots.
int32_t close_reel(const NativeDriver&, const Frame& frame, FILE_CONTROL_BLOCK_LIST* list) {
  if (list->count == 0) return 0;
  FileControlBlock* file = list->files[0];
  close_checks(file);
  auto* area = sequential_area(file);
  // Stops before any unit is touched, since the steps below use the work area without a further
  // check.
  if ((file->request_flags & kErrorFound) || area == nullptr) return report_operation(frame, file);
  // Called for the close option it may set; the answer is not needed, because the request below is
  // AM_CLOSE_UNIT in either case.
  close_as_unit(file);
  std::vector<ACB*> paths(area->unit_count);
  access_paths(&area->header, paths.data(), true);
  ACB_LIST* acbs = new_acb_list(frame.pcb, area->unit_count);
  int32_t result = 0;
  // Without a list nothing is sent and `result` stays 0, so the feedback mapping below is skipped
  // and does not replace result 39.
  if (acbs == nullptr) {
    fail(file, 39, "*NO PLIST*");
  } else {
    for (ACB* acb : paths) acbs->acbs[acbs->count++] = acb;
    result = frame.layer.request(AM_CLOSE_UNIT, acbs);
    free_acb_list(frame.pcb, acbs);
  }
  // The file stays open with the same ACB, so the option is taken back, whether the request worked
  // or not; otherwise a later close would still carry it.
  area->units[0].acb.options_2 &= ~ACB_OPT2_CLOSE_OPTION;
  // The first ACB is passed as the prime one and the rest as further members: three units give
  // paths[0] and a count of 2. The freed list is not needed, as `paths` holds the same pointers.
  if (result != 0) {
    map_close_feedback(frame.layer, file, paths[0], paths.data() + 1, area->unit_count - 1,
                       NativeOrganization::kSequential);
  }
  // A failed close leaves the file busy, as a failed CLOSE does.
  if (file->request_flags & kErrorFound) return report_operation(frame, file);
  // Runs after the error test above, so a *NON-REEL* result is reported below and the operation
  // still ends normally, with the busy flag cleared.
  after_close(frame, file);
  if (file->result_code != 0 && frame.report(file) != 0) frame.end_run_unit(1, kCloseReport);
  file->report_flags &= static_cast<uint8_t>(~FCB_EXTRA_TEXT);
  area->header.last_operation = 'C';
  area->header.state_flags &= static_cast<uint8_t>(~FWA_BUSY);
  return 0;
}

// The braces fill the driver's members by position, so their order must follow the declaration of
// NativeDriver; the optional hooks are set by name afterwards.
NativeDriver make_driver() {
  NativeDriver driver{NativeOrganization::kSequential, {'V', 'S', 'E', 'Q'}, 503, kCloseReport, QTR5VSEQ,
                      QTR5VSEQ_yclosee, 0x80 | 0x20 | 0x08 | 0x04, work_area_size, prepare_blocks, access_paths,
                      path_count, check_attributes, nullptr, install_slots};
  driver.open_check = open_check;
  driver.every_unit = true;
  driver.close_as_unit = close_as_unit;
  driver.after_close = after_close;
  driver.reports_close_result = true;
  driver.close_reel = close_reel;
  return driver;
}

}  // namespace

const NativeDriver kSequentialDriver = make_driver();

}  // namespace recdrivers

using namespace recdrivers;

int32_t QTR5VSEQ(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  return native_main_entry(kSequentialDriver, area, code_or_file, list);
}

// Uses the same driver table as QTR5VSEQ, so a file left open is closed with the same hooks as by
// an ordinary CLOSE.
int32_t QTR5VSEQ_yclosee(void* owner, FileWorkArea* area, int32_t code) {
  return native_close_left_open(kSequentialDriver, owner, area, code);
}

// Answers 0 and does nothing for a file without a work area or without the concatenation option.
// The ACBs are passed in unit order, which is also the order in which READ goes through the files.
int32_t QTR5FINF(PCB* pcb, FileControlBlock* file) {
  auto* area = sequential_area(file);
  if (area == nullptr || !(file->assign_options & kAssignConcatOption)) return 0;
  std::vector<ACB*> units(area->unit_count);
  for (uint32_t i = 0; i < area->unit_count; ++i) units[i] = &area->units[i].acb;
  return place_concatenated_names(pcb, file, units.data(), units.size());
}
