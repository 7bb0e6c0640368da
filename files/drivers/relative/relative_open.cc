// The relative driver's part of OPEN: its FWA (one unit), the option words
// of the unit by open mode and access mode, the check of what was opened,
// and the operation slots with the record numbers behind them.

#include "files/drivers/relative/relative_work_area.h"

namespace recdrivers {
namespace {

enum OpenMode : uint8_t { kInput = 1, kInputOutput = 2, kOutput = 3, kExtend = 4 };
enum AccessMode : uint8_t { kSequential = 1, kRandom = 2, kDynamic = 3 };

constexpr uint8_t kOptional = 0x80;  // FileDescriptionBlock.record_flags

uint32_t work_area_size(const FileControlBlock*) { return (sizeof(RelativeWorkArea) + 7) & ~7u; }

struct OptionWords {
  uint32_t acb, rpl;
};

OptionWords option_words(uint8_t mode, uint8_t access) {
  static constexpr OptionWords kTable[3][3] = {
      // sequential, dynamic, random
      {{0x92000004, 0x90950000}, {0x96040004, 0x90955000}, {0x86040004, 0x88955000}},  // INPUT
      {{0x93040004, 0x90555000}, {0x97040004, 0x90555000}, {0x87040004, 0x88555000}},  // I-O
      {{0x91040008, 0x90955000}, {0x85040008, 0x88955000}, {0x85040008, 0x88955000}},  // OUTPUT
  };
  if (mode < kInput || mode > kOutput) return {0x91040004, 0x90955000};  // EXTEND
  uint32_t column = access == kSequential ? 0 : access == kDynamic ? 1 : 2;
  return kTable[mode - 1][column];
}

void prepare_blocks(const Frame& frame, FileControlBlock* file, FileWorkArea* header) {
  auto* area = reinterpret_cast<RelativeWorkArea*>(header);
  uint8_t access = file->description->access_mode;
  OptionWords words = option_words(file->open_mode, access);
  const char(&kind)[4] = access == kSequential ? "SEQ" : access == kRandom ? "RAN" : "DYN";
  fill_common_blocks(file, area->acb, area->rpl, "RRDS", kind, words.acb, keyed_option_word_2(file), words.rpl);
  area->rpl.record_number = &area->record_number;
  area->rpl.start_key_length = sizeof area->record_number;
  frame.layer.request(AM_INIT_ACB, &area->acb);
  frame.layer.request(AM_INIT_RPL, &area->rpl);
}

uint32_t path_count(const FileWorkArea*) { return 1; }

uint32_t access_paths(FileWorkArea* header, ACB** out, bool) {
  out[0] = &reinterpret_cast<RelativeWorkArea*>(header)->acb;
  return 1;
}

void check_attributes(const Frame& frame, FileControlBlock* file, FileWorkArea* header, uint32_t) {
  ACB* acb = &reinterpret_cast<RelativeWorkArea*>(header)->acb;
  uint8_t mode = file->open_mode;
  if (!test_path(frame, acb, AM_TEST_KIND, ACB_TYPE_RRDS)) {
    fail(file, attribute_conflict(file), "NOT-RRDS  ", kOpenFailure | kPrimeOpen);
  } else if ((file->description->record_flags & kOptional) && (mode == kInputOutput || mode == kExtend) &&
             test_path(frame, acb, AM_TEST_OPEN_INFO, 1)) {
    // Created by this OPEN: reported once the file is open.
    set_result(file, 7, "*FILE-CRE*");
  }
}

constexpr RelativeEntries kNativeEntries{
    QTR5VREL_yrdinsq, QTR5VREL_yrdindy, QTR5VREL_yrdinrn, QTR5VREL_ywrotsq, QTR5VREL_ywrotdy, QTR5VREL_yrwiosq,
    QTR5VREL_yrwiody, QTR5VREL_ydliosq, QTR5VREL_ydliody, QTR5VREL_ystinsq, QTR5VREL_yrdinunc, QTR5VREL_ystinunc,
};

void install_slots(FileControlBlock* file, FileWorkArea* header, bool optional_absent) {
  auto* area = reinterpret_cast<RelativeWorkArea*>(header);
  install_relative_slots(file, kNativeEntries, optional_absent);
  area->highest = relative_highest_number(file);
  area->last_read = 0;
}

}  // namespace

const NativeDriver kRelativeDriver = {
    NativeOrganization::kRelative, {'V', 'R', 'E', 'L'}, 505, 506, QTR5VREL, QTR5VREL_yclosee, 0x80 | 0x08,
    work_area_size, prepare_blocks, access_paths, path_count, check_attributes, nullptr, install_slots,
};

}  // namespace recdrivers

using namespace recdrivers;

int32_t QTR5VREL(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  return native_main_entry(kRelativeDriver, area, code_or_file, list);
}

int32_t QTR5VREL_yclosee(void* owner, FileWorkArea* area, int32_t code) {
  return native_close_left_open(kRelativeDriver, owner, area, code);
}
