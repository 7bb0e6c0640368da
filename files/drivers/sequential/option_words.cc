// The counts and option words of a sequential file's units, shared by the
// native sequential driver and the external handler's: the option words
// by open mode, and the second ACB option word (extend, line text,
// variable records, create when absent, lock mode, exclusive use, the OPEN
// statement's unit and reel options).

#include "files/drivers/native/native_frame.h"
#include "files/drivers/sequential/sequential_work_area.h"

namespace recdrivers {
namespace {

enum OpenMode : uint8_t { kInput = 1, kInputOutput = 2, kOutput = 3, kExtend = 4 };

constexpr uint8_t kExclusivePhrase = 0x04;   // OPEN
constexpr uint8_t kReelPhrase = 0x40;
constexpr uint8_t kUnitPhrase = 0x80;
constexpr uint8_t kPrintOrganization = 12;

}  // namespace

uint32_t sequential_unit_count(const FileControlBlock* file) {
  if ((file->assign_options & kAssignConcatOption) && file->concatenation_count > 1) return file->concatenation_count;
  return 1;
}

SequentialOptionWords sequential_option_words(uint8_t mode) {
  switch (mode) {
    case kInput: return {0x52040004, 0x50955000};
    case kInputOutput: return {0x53040004, 0x50555000};
    case kOutput: return {0x51040008, 0x50815000};
    default: return {0x51040004, 0x50815000};
  }
}

uint32_t sequential_option_word_2(const FileControlBlock* file) {
  const FileDescriptionBlock* description = file->description;
  uint8_t mode = file->open_mode;
  uint32_t word = mode == kExtend ? ACB_OPT2_EXTEND : 0;
  if ((description->organization & 0xFC) == kPrintOrganization) word |= ACB_OPT2_LINE_TEXT;
  if (description->record_flags & kVariableRecords) word |= ACB_OPT2_VARIABLE;
  if (mode == kOutput ||
      ((description->record_flags & kSequentialOptional) && (mode == kInputOutput || mode == kExtend))) {
    word |= ACB_OPT2_OPTIONAL;
  }
  if (description->lock_mode == 1) word |= ACB_OPT2_LOCK_MODE_1;
  if (description->lock_mode == 2) word |= ACB_OPT2_LOCK_MODE_2;
  if (file->phrase_flags & kExclusivePhrase) word |= ACB_OPT2_EXCLUSIVE;
  if (file->phrase_flags & kUnitPhrase) word |= 0x4000;
  if (file->phrase_flags & kReelPhrase) word |= 0x2000;
  if (mode == kOutput && (file->assign_options & kAssignModOption)) word |= ACB_OPT2_EXTEND;
  return word;
}

}  // namespace recdrivers
