// What the sequential drivers over a loaded access method (the database
// ISAM library's QTR5VSQE, Btrieve's QTR5VSQB) share on the native driver
// frame: their FWA head with one ACB and RPL pair per member of a
// concatenation, the blocks and OPEN check of those members, the checks of
// an opened member, the slots, CLOSE REEL/UNIT without reels, and the
// result table of their record operations.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "files/drivers/assign/concatenation_list.h"
#include "files/drivers/methods/loaded_drivers.h"
#include "files/drivers/native/native_frame.h"
#include "files/drivers/sequential/sequential_work_area.h"

namespace access_methods {
struct LockTexts;
}

namespace recdrivers {

// FileWorkArea.position_flags of these drivers.
inline constexpr uint16_t kMemberPositionValid = 0x8000;
inline constexpr uint16_t kMemberRecordPosition = 0x4000;

// The FWA head: the members' pairs lie behind it, in the FWA. `Member`
// has an `acb` and an `rpl` (with room for the access method's part).
template <typename Member>
struct LoadedSequentialArea {
  FileWorkArea header;                  // eye-catcher "VSEQ"
  uint16_t current_member;              // the member READ takes records from; only grows
  uint16_t member_count;
  uint32_t record_number;               // the RPLs' key area (key length 4), zero
  Member* members;
};

// The OPEN check of a file: a concatenation read from its ASSIGN value
// (`texts`: the access method's lock texts for the name's resolution); a
// list that cannot be used is 157 "INV-ASSIGN", a concatenation opened
// OUTPUT or EXTEND 107 "UNSUPPORT ". False when the file failed.
bool take_sequential_members(const Frame& frame, FileControlBlock* file, access_methods::LockTexts* texts);

// One member's ACB and RPL filled for the file's open mode (ESDS, "SEQ",
// the key area of 4 bytes, the member's own name from the concatenation)
// and prepared (requests 12 and 16).
void prepare_member(const Frame& frame, FileControlBlock* file, ACB& acb, RPL& rpl, uint32_t* key_area,
                    const std::vector<std::string_view>& names, uint32_t index);

// NativeDriver.prepare_blocks of an FWA head LoadedSequentialArea<Member>.
template <typename Member>
void prepare_members(const Frame& frame, FileControlBlock* file, FileWorkArea* header) {
  auto* area = reinterpret_cast<LoadedSequentialArea<Member>*>(header);
  area->member_count = static_cast<uint16_t>(sequential_unit_count(file));
  area->members = reinterpret_cast<Member*>(reinterpret_cast<char*>(area) +
                                            sequential_area_head(sizeof(LoadedSequentialArea<Member>)));
  area->current_member = 0;
  area->record_number = 0;
  std::vector<std::string_view> names = member_names(file);
  for (uint32_t i = 0; i < area->member_count; ++i) {
    prepare_member(frame, file, area->members[i].acb, area->members[i].rpl, &area->record_number, names, i);
  }
}

// The operation entries of a sequential driver.
struct SequentialEntries {
  FileOperation read, write, rewrite, read_absent;
};
// The slots of a file just opened, by open mode, and the state a new OPEN
// starts from: the position valid, no end or no-space state, the first
// member current, the members' names (in the OPEN's name block) dropped.
void install_sequential_slots(FileControlBlock* file, FileWorkArea* header, bool optional_absent,
                              const SequentialEntries& entries, uint16_t* current_member, uint32_t* record_number,
                              ACB* const* members, uint32_t count);
template <typename Member>
void install_member_slots(FileControlBlock* file, FileWorkArea* header, bool optional_absent,
                          const SequentialEntries& entries) {
  auto* area = reinterpret_cast<LoadedSequentialArea<Member>*>(header);
  std::vector<ACB*> members(area->member_count);
  for (uint32_t i = 0; i < area->member_count; ++i) members[i] = &area->members[i].acb;
  install_sequential_slots(file, header, optional_absent, entries, &area->current_member, &area->record_number,
                           members.data(), area->member_count);
}

// CLOSE REEL/UNIT of a file system without reels: the file stays open and
// positioned, with 9 "*NON-REEL*"; 30 "NOT-OPENED" without FWA, 51
// "BLKED-FILE" while it is blocked.
int32_t close_reel_without_reels(const NativeDriver& driver, const Frame& frame, FILE_CONTROL_BLOCK_LIST* list);

// The description of such a driver for the frame: its entries, its checks
// of an opened member, its slots, its OPEN check and OPEN table; the rest
// alike (every member listed, CLOSE results reported, no reels, the access
// method's texts for failed closes).
template <typename Member>
NativeDriver loaded_sequential_driver(DriverMainEntry main_entry, FileCloseRoutine close_routine,
                                      decltype(NativeDriver::check_attributes) check,
                                      decltype(NativeDriver::install_slots) install,
                                      decltype(NativeDriver::open_check) open_check,
                                      decltype(NativeDriver::map_open) map_open) {
  using Area = LoadedSequentialArea<Member>;
  NativeDriver driver{NativeOrganization::kSequential, {'V', 'S', 'E', 'Q'}, 503, 504, main_entry, close_routine, 0,
                      member_area_size<Area, Member>, prepare_members<Member>, member_paths<Area>,
                      member_path_count<Area>, check, nullptr, install};
  driver.open_check = open_check;
  driver.every_unit = true;
  driver.reports_close_result = true;
  driver.close_reel = close_reel_without_reels;
  driver.map_open = map_open;
  driver.map_close = map_method_close;
  driver.close_failure_text = method_error_text;
  return driver;
}

// The checks of an opened file against the program's description, the
// first failure ending them: the record form (inquiry 7), the record
// length (inquiry 5: for variable records, when `variable_length_checked`,
// not below the program's maximum; fixed records equal to it), the kind
// by test 129 with `kind` (`kind_text` on failure); then, for an OPTIONAL
// file opened I-O or EXTEND that this OPEN built, 7 "*FILE-CRE*".
void check_opened_file(const Frame& frame, FileControlBlock* file, ACB* acb, uint8_t kind, const char* kind_text,
                       bool variable_length_checked);

// The result table of a failed READ, WRITE or REWRITE of these drivers,
// then the report; -1. `exclusive_keeps_position`: an exclusive-use
// refusal (0x7F05) leaves the position valid as a record lock does.
int32_t fail_sequential_record(const Frame& frame, FileControlBlock* file, FileWorkArea& header, int32_t feedback,
                               bool exclusive_keeps_position);

}  // namespace recdrivers
