// The relative FWA's one access path, shared by the relative drivers of
// the file systems whose access methods keep the native requests: its
// size, the ACB "RRDS" and the RPL whose key area is the current record
// number, with the option words by open mode and access mode.

#include "files/drivers/relative/relative_work_area.h"

namespace recdrivers {
namespace {

// Prepares the blocks through which a relative file reaches the access-method layer. Open mode and
// access mode select a pair of option words, which fill the ACB and RPL before the layer
// initializes both. The driver table built here joins shared sizing and path routines with the
// caller's own prepare, check and slot steps. Blocks and record counters share one work area.
enum OpenMode : uint8_t { kInput = 1, kOutput = 3 };
enum AccessMode : uint8_t { kSequential = 1, kRandom = 2, kDynamic = 3 };

struct OptionWords {
  uint32_t acb, rpl;
};

OptionWords option_words(uint8_t mode, uint8_t access, uint32_t extend_acb_word) {
  static constexpr OptionWords kTable[3][3] = {
      // sequential, dynamic, random
      {{0x92000004, 0x90950000}, {0x96040004, 0x90955000}, {0x86040004, 0x88955000}},  // INPUT
      {{0x93040004, 0x90555000}, {0x97040004, 0x90555000}, {0x87040004, 0x88555000}},  // I-O
      {{0x91040008, 0x90955000}, {0x85040008, 0x88955000}, {0x85040008, 0x88955000}},  // OUTPUT
  };
  // Must precede the lookup, since mode - 1 would index outside the table for 0 or 4.
  if (mode < kInput || mode > kOutput) return {extend_acb_word, 0x90955000};  // EXTEND
  // Columns do not follow the enum's numbering: I-O (2) with dynamic access (3) reads row 1,
  // column 1, giving 0x97040004 and 0x90555000.
  uint32_t column = access == kSequential ? 0 : access == kDynamic ? 1 : 2;
  return kTable[mode - 1][column];
}

}  // namespace

// Rounds up to a multiple of 8: 100 would become 104.
uint32_t relative_work_area_size(const FileControlBlock*) { return (sizeof(RelativeWorkArea) + 7) & ~7u; }

void prepare_relative_blocks(const Frame& frame, FileControlBlock* file, FileWorkArea* header,
                             uint32_t extend_acb_word) {
  auto* area = reinterpret_cast<RelativeWorkArea*>(header);
  uint8_t access = file->description->access_mode;
  OptionWords words = option_words(file->open_mode, access, extend_acb_word);
  // The literals must all have three letters, or the four-character array reference would not
  // bind.
  const char(&kind)[4] = access == kSequential ? "SEQ" : access == kRandom ? "RAN" : "DYN";
  fill_common_blocks(file, area->acb, area->rpl, "RRDS", kind, words.acb, keyed_option_word_2(file), words.rpl);
  // The RPL holds the number's address, so later changes to the field need no RPL update.
  area->rpl.record_number = &area->record_number;
  area->rpl.start_key_length = sizeof area->record_number;
  frame.layer.request(AM_INIT_ACB, &area->acb);
  frame.layer.request(AM_INIT_RPL, &area->rpl);
}

uint32_t relative_path_count(const FileWorkArea*) { return 1; }

NativeDriver relative_driver_over(DriverMainEntry main_entry, FileCloseRoutine close_routine,
                                  void (*prepare_blocks)(const Frame&, FileControlBlock*, FileWorkArea*),
                                  void (*check_attributes)(const Frame&, FileControlBlock*, FileWorkArea*, uint32_t),
                                  void (*install_slots)(FileControlBlock*, FileWorkArea*, bool)) {
  constexpr int32_t kOpenReportFailed = 505, kCloseReportFailed = 506;
  // Initializers are positional, so their order must match NativeDriver's members.
  return {NativeOrganization::kRelative,
          {'V', 'R', 'E', 'L'},
          kOpenReportFailed,
          kCloseReportFailed,
          main_entry,
          close_routine,
          0,
          relative_work_area_size,
          prepare_blocks,
          relative_access_paths,
          relative_path_count,
          check_attributes,
          nullptr,
          install_slots};
}

void start_relative_numbers(const FileControlBlock* file, RelativeWorkArea* area) {
  area->highest = relative_highest_number(file);
  area->record_number = 0;
  area->last_read = 0;
  area->last_written = 0;
  // Clears just these two end conditions; other state bits survive.
  area->header.state_flags &= static_cast<uint8_t>(~(FWA_AT_END | FWA_NO_SPACE));
}

// Must store as many pointers as relative_path_count reports.
uint32_t relative_access_paths(FileWorkArea* header, ACB** out, bool) {
  out[0] = &reinterpret_cast<RelativeWorkArea*>(header)->acb;
  return 1;
}

}  // namespace recdrivers
