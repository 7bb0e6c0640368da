// The relative driver's part of OPEN: its FWA (one unit, relative_blocks.cc),
// the check of what was opened, and the operation slots with the record
// numbers behind them.

#include "files/drivers/relative/relative_work_area.h"

namespace recdrivers {
namespace {

enum OpenMode : uint8_t { kInputOutput = 2, kExtend = 4 };

constexpr uint8_t kOptional = 0x80;  // FileDescriptionBlock.record_flags

// EXTEND's ACB options word 1.
constexpr uint32_t kExtendAcbWord = 0x91040004;

void prepare_blocks(const Frame& frame, FileControlBlock* file, FileWorkArea* header) {
  prepare_relative_blocks(frame, file, header, kExtendAcbWord);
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
    relative_work_area_size, prepare_blocks, relative_access_paths, relative_path_count, check_attributes, nullptr,
    install_slots,
};

}  // namespace recdrivers

using namespace recdrivers;

int32_t QTR5VREL(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  return native_main_entry(kRelativeDriver, area, code_or_file, list);
}

int32_t QTR5VREL_yclosee(void* owner, FileWorkArea* area, int32_t code) {
  return native_close_left_open(kRelativeDriver, owner, area, code);
}
