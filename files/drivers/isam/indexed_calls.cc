// The ISAM indexed driver's record operations: the call on one key's ACB and
// RPL, its result table, and the duplicate status, record length and
// record number after a successful call.

#include "files/drivers/isam/indexed_driver.h"
#include "files/drivers/isam/isamdrivers.h"

namespace isamdrivers {
namespace {

constexpr uint8_t kStatusWanted = 0x40;      // FileDescriptionBlock.record_flags: FILE STATUS 02
constexpr uint8_t kLengthWanted = 0x04;      // ... the record length read

}  // namespace

// The block must already have its indexed work area, as its header is used at once.
IsamOperation::IsamOperation(PROGRAM_CONTROL_AREA* area, FileControlBlock* block)
    : file(block), work(isam_indexed_area(block)), frame(isam_frame(area, 0)) {
  recdrivers::begin_operation(file, &work->header);
}

// Number 0 is the prime key. key_value uses the result unchecked, so the number must be one the
// file description holds.
const KeyDescriptor* IsamOperation::key(uint32_t number) const {
  return recdrivers::key_descriptor(file->description, number);
}

// Takes the key from the record area as it is now and returns its length; `out` must have room for
// the whole key.
uint32_t IsamOperation::key_value(uint32_t number, uint8_t* out) const {
  return recdrivers::extract_key(file->description, number, file->record_area, out, key(number)->key_length);
}

// Compares just the key's own length, so bytes behind a shorter key in the buffers do not matter.
// The saved key must have been stored earlier for the answer to mean anything.
bool IsamOperation::prime_key_changed() const {
  uint8_t now[kLongestPrimeKey];
  uint32_t length = key_value(0, now);
  return std::memcmp(now, work->saved_prime_key, length) != 0;
}

int32_t IsamOperation::refuse(int16_t code, const char* text) const {
  return recdrivers::refuse_operation(frame, file, code, text);
}

// The key handed over is whatever key_work holds, so a routine that goes by key needs it filled
// beforehand.
int32_t IsamOperation::call(uint32_t number, const LibraryCall& how, int32_t* unreported) const {
  IndexedUnit& unit = work->keys[number];
  int32_t feedback = 0;
  if (call_routine(frame, file, unit.acb, unit.rpl, how, reinterpret_cast<const char*>(work->key_work), &feedback) ==
      0) {
    return 0;
  }
  // With `unreported` the caller gets the raw feedback and no result is set in the file; it must
  // handle the code or pass it to fail_with.
  if (unreported != nullptr) {
    *unreported = feedback;
    return -1;
  }
  return fail_with(feedback);
}

int32_t IsamOperation::fail_with(int32_t feedback) const {
  FileWorkArea& header = work->header;
  // Negative feedback, such as a negated secondary code, has no row in the table below.
  if (feedback < 0) return report_call_error(frame, file, feedback);
  switch (feedback) {
    case 0x7F03: recdrivers::set_result(file, 16, "*NO ASEND*"); break;
    case 0x7FFF: recdrivers::set_result(file, 21, "*NO SPACE*"); break;
    case 0x7F07: recdrivers::set_result(file, 15, "*KEY-CHG* "); break;
    default: set_keyed_failure(frame, file, header, feedback); break;
  }
  // The rows above only set the result; reporting it happens here for all of them alike.
  return recdrivers::report_operation(frame, file);
}

// Must follow the successful call directly, because the RPL result and the library's variables
// describe the latest call.
void IsamOperation::after_success(uint32_t number, bool read, bool write) const {
  const FileDescriptionBlock* description = file->description;
  IndexedUnit& unit = work->keys[number];
  // The alternate key count matters because a call on a key without duplicates can still meet one
  // on an alternate key.
  if ((description->record_flags & kStatusWanted) &&
      (recdrivers::allows_duplicates(key(number)) || work->alternate_key_count != 0) &&
      frame.layer.rpl_result(&unit.rpl) == AMC_DUPLICATE && file->file_status != nullptr) {
    // F0 and F2 are the digits 0 and 2 in EBCDIC.
    bool ebcdic = !write && recdrivers::ebcdic_program(work->header.code_set);
    file->file_status[0] = ebcdic ? static_cast<char>(0xF0) : '0';
    file->file_status[1] = ebcdic ? static_cast<char>(0xF2) : '2';
  }
  if (read && (description->record_flags & kLengthWanted) && unit.acb.isam != nullptr &&
      unit.acb.isam->record_length_variable != nullptr) {
    file->record_length = *unit.acb.isam->record_length_variable;
  }
  if (read || write) {
    uint8_t* item = recdrivers::record_number_item(file);
    // The source pointer is null unless prepare_rpl found a keyed organization and a library with
    // a record-number variable. The bytewise copy does not need the program's item to be aligned.
    if (item != nullptr && unit.rpl.record_number_copy != nullptr) {
      std::memcpy(item, unit.rpl.record_number_copy, sizeof(uint32_t));
    }
  }
}

}  // namespace isamdrivers
