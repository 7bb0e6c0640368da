#include "files/tools/window/records/record_operations.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "files/tools/window/records/record_file_open.h"
#include "files/tools/window/keys/numbered_texts.h"
#include "files/tools/window/records/record_window_effects.h"

namespace filetoolwin {
namespace {

// Access codes of the block for these operations.
constexpr uint8_t kReadNext = 0;
constexpr uint8_t kPosition = 2;
constexpr uint8_t kDeleteCurrent = 3;
constexpr uint8_t kWriteNext = 4;
constexpr uint8_t kReadPrevious = 16;
constexpr uint8_t kRewriteByNumber = 33;
constexpr uint8_t kWriteByKey = 36;
constexpr uint32_t kEndOfFile = 259;
// The services' own error of a READ whose file manager result has no
// utility error number: nothing is shown for it.
constexpr uint32_t kUnmappedRead = 0x80000406;
constexpr uint32_t kLastRelativeNumber = 2147483647;
constexpr int32_t kNearestRecordMessage = 1150;
constexpr int32_t kNotFoundMessage = 1004;
constexpr int32_t kNextRecordShown = 157;
constexpr int32_t kPreviousRecordShown = 156;
constexpr int32_t kRecordNotFound = 155;

UtilityFileBlock& file_of(RecordWindow& window) { return *window.file; }
bool sequential(const RecordWindow& window) {
  return window.file->organization == kFileRecordSequential || window.file->organization == kFileLineSequential;
}
bool relative(const RecordWindow& window) { return window.file->organization == kFileRelative; }
bool indexed(const RecordWindow& window) { return window.file->organization == kFileIndexed; }

void set_present(RecordWindow& window, bool present) {
  window.no_current_record = present ? 0 : 1;
  show_update_availability(window);
}

void show_file_error(RecordWindow& window) { FU0FLMES(window.context, window.file); }

// The key of reference (indexed) or the relative record number the next
// START is by.
void position_by(RecordWindow& window, uint32_t relative_number, uint8_t condition) {
  UtilityFileBlock& file = file_of(window);
  if (relative(window)) file.relativeRecordNumber = relative_number;
  if (indexed(window)) {
    file.keyOfReference = static_cast<uint8_t>(window.key_of_reference);
    file.startKeyLength = key_of_reference_length(file, window.key_of_reference);
  }
  file.accessMode = kPosition;
  file.startCondition = condition;
}

int32_t start(RecordWindow& window) { return FU0FLSTR(window.context, window.file); }

// Takes a record just read: its length, and its number by organization.
void take_record(RecordWindow& window) {
  UtilityFileBlock& file = file_of(window);
  window.current_length = file.recordLength;
  if (relative(window)) {
    window.record_number = file.relativeRecordNumber;
  } else if (indexed(window)) {
    window.record_number = 1;
  }
  set_present(window, true);
}

// The READ after a START: the record shown, or absent with the file's
// message.
int32_t read_positioned(RecordWindow& window) {
  file_of(window).accessMode = kReadNext;
  if (FU0FLRED(window.context, window.file) != 0) {
    set_present(window, false);
    show_file_error(window);
    return -1;
  }
  take_record(window);
  return 0;
}

int32_t read_in_sequence(RecordWindow& window, uint8_t access) {
  UtilityFileBlock& file = file_of(window);
  file.accessMode = access;
  if (FU0FLRED(window.context, window.file) != 0) {
    if (file.errorNumber == kUnmappedRead) return -1;
    show_file_error(window);
    if (file.errorNumber == kEndOfFile && !relative(window)) set_present(window, false);
    return -1;
  }
  if (sequential(window)) {
    window.current_length = file.recordLength;
    window.record_number = access == kReadPrevious ? window.record_number - 1 : window.record_number + 1;
    set_present(window, true);
    return 0;
  }
  take_record(window);
  return 0;
}

// A START by each of `conditions` in turn until one is taken: the index of
// that condition, or -1 when none was.
int start_by_first_of(RecordWindow& window, uint32_t relative_number, std::initializer_list<uint8_t> conditions) {
  int index = 0;
  for (uint8_t condition : conditions) {
    position_by(window, relative_number, condition);
    if (start(window) == 0) return index;
    ++index;
  }
  return -1;
}

}  // namespace

uint16_t key_of_reference_length(const UtilityFileBlock& file, int32_t key) {
  uint32_t sum = 0;
  uint32_t count = std::min<uint32_t>(file.keyPartCount, kMaxKeyParts);
  for (uint32_t i = 0; i < count; ++i) {
    if (file.partKeyNumber[i] == key) sum += file.keyParts[i].length;
  }
  return static_cast<uint16_t>(std::min<uint32_t>(sum, UINT16_MAX));
}

void show_empty_record(RecordWindow& window) {
  window.current_length = window.max_length;
  std::memset(window.record, 0, window.max_length);
  window.record_number = 0;
}

int32_t read_first_record(RecordWindow& window) {
  position_by(window, 1, kStartFirst);
  if (start(window) != 0) {
    show_file_error(window);
    if (window.initial_load != 0 && window.edit != 0) {
      // An empty file opens for editing on an empty record, ready for an
      // insert.
      show_empty_record(window);
      set_present(window, false);
      return 0;
    }
    return -1;
  }
  return read_positioned(window);
}

int32_t read_last_record(RecordWindow& window) {
  position_by(window, kLastRelativeNumber, kStartLast);
  if (start(window) != 0) {
    show_file_error(window);
    show_empty_record(window);
    return -1;
  }
  return read_positioned(window);
}

int32_t read_next_record(RecordWindow& window) { return read_in_sequence(window, kReadNext); }

int32_t read_previous_record(RecordWindow& window) { return read_in_sequence(window, kReadPrevious); }

int32_t reopen_and_read(RecordWindow& window) {
  UtilityFileBlock& file = file_of(window);
  if (FU0FLCLS(window.context, window.file) != 0 || FU0FLOPN(window.context, window.file) != 0) {
    show_file_error(window);
    return -1;
  }
  file.recordArea = window.record;
  window.record_number = 0;
  set_present(window, false);
  return read_next_record(window);
}

int32_t search_record(RecordWindow& window, uint32_t record_number) {
  switch (start_by_first_of(window, record_number, {kStartEqual, kStartNotLess, kStartNotGreater})) {
    case 0: break;
    case 1: show_message(kNearestRecordMessage, kMessageOk, {caption_ansi(kNextRecordShown)}); break;
    case 2: show_message(kNearestRecordMessage, kMessageOk, {caption_ansi(kPreviousRecordShown)}); break;
    default:
      show_message(kNotFoundMessage, kMessageOk, {caption_ansi(kRecordNotFound)});
      show_empty_record(window);
      set_present(window, false);
      return -1;
  }
  return read_positioned(window);
}

int32_t rewrite_record(RecordWindow& window) {
  if (window.record_number == 0 || (!relative(window) && window.no_current_record != 0)) {
    record_beep();
    return -1;
  }
  UtilityFileBlock& file = file_of(window);
  // The file manager's current record is spent by the rewrite: a second
  // one needs a new read.
  if (!relative(window)) set_present(window, false);
  file.accessMode = relative(window) ? kRewriteByNumber : kReadNext;
  file.recordLength = window.current_length;
  file.relativeRecordNumber = window.record_number;
  if (FU0FLRWT(window.context, window.file) != 0) {
    show_file_error(window);
    return -1;
  }
  window.current_length = file.recordLength;
  return 0;
}

int32_t insert_record(RecordWindow& window, uint32_t record_number) {
  UtilityFileBlock& file = file_of(window);
  if (relative(window)) window.record_number = record_number;
  file.accessMode = kWriteByKey;
  file.recordLength = window.current_length;
  file.relativeRecordNumber = window.record_number;
  if (FU0FLWTE(window.context, window.file) != 0) {
    show_file_error(window);
    return -1;
  }
  position_by(window, window.record_number, kStartEqual);
  if (start(window) != 0) {
    set_present(window, false);
    show_file_error(window);
    return -1;
  }
  return read_positioned(window);
}

int32_t delete_record(RecordWindow& window) {
  if (window.record_number == 0) {
    record_beep();
    return -1;
  }
  UtilityFileBlock& file = file_of(window);
  file.accessMode = kDeleteCurrent;
  if (FU0FLDEL(window.context, window.file) != 0) {
    show_file_error(window);
    return -1;
  }
  // The deleted key stays in the buffer: the record after it is shown, or
  // at the end the one before it.
  if (start_by_first_of(window, window.record_number, {kStartNotLess, kStartNotGreater}) < 0) {
    show_empty_record(window);
    return 0;
  }
  return read_positioned(window);
}

int32_t add_record(RecordWindow& window) {
  UtilityFileBlock& file = file_of(window);
  file.accessMode = indexed(window) ? kWriteByKey : kWriteNext;
  file.recordLength = window.current_length;
  file.relativeRecordNumber = window.record_number;
  if (FU0FLWTE(window.context, window.file) != 0) {
    show_file_error(window);
    return -1;
  }
  // The buffer keeps the record added: the next one starts as its copy.
  ++window.record_number;
  return 0;
}

void set_record_length(RecordWindow& window, uint32_t length) {
  length = std::min(length, window.max_length);
  if (length > window.current_length) {
    std::memset(window.record + window.current_length, 0, length - window.current_length);
  }
  window.current_length = length;
}

void run_record_command(RecordWindow& window, uint32_t command) {
  bool keyed_file = relative(window) || indexed(window);
  bool editing = window.edit != 0 && window.extend == 0;
  uint32_t number = 0;
  switch (command) {
    case kNextCommand:
      if (window.extend != 0) break;
      if (read_next_record(window) != 0 && keyed_file) read_last_record(window);
      return;
    case kPreviousCommand:
      if (!keyed_file || window.extend != 0) break;
      if (read_previous_record(window) != 0) read_first_record(window);
      return;
    case kFirstCommand:
      if (window.extend != 0) break;
      if (keyed_file) {
        read_first_record(window);
      } else {
        reopen_and_read(window);
      }
      return;
    case kLastCommand:
      if (!keyed_file || window.extend != 0) break;
      read_last_record(window);
      return;
    case kSearchCommand:
      if (!keyed_file || window.extend != 0) break;
      if (relative(window) && !ask_relative_number(window, &number)) return;
      search_record(window, number);
      return;
    case kUpdateCommand:
      if (!editing) break;
      rewrite_record(window);
      return;
    case kInsertCommand:
      if (!editing || !keyed_file) break;
      if (relative(window) && !ask_relative_number(window, &number)) return;
      insert_record(window, number);
      return;
    case kAddCommand:
      if (window.extend == 0) break;
      add_record(window);
      return;
    case kRecordDeleteCommand:
      if (!editing || !keyed_file) break;
      delete_record(window);
      return;
    case kRecordLengthCommand:
      if (window.edit == 0 || window.file->variableRecords == 0) break;
      if (ask_record_length(window, &number)) set_record_length(window, number);
      return;
    default: break;
  }
  record_beep();
}

}  // namespace filetoolwin
