// The Btrieve indexed driver's record operations: the Btrieve call on one
// key's RPL (the position block of the prime key's ACB serves every key),
// the operation its option words ask for, and the result table of a
// failed call.

#include <algorithm>

#include "files/drivers/btrieve/record_operation.h"
#include "files/drivers/indexed/indexed_work_area.h"
#include "files/drivers/methods/record_failures.h"

namespace btreedriver {
namespace {

// Carries one record operation to Btrieve: call() copies the request into the RPL of its key,
// settles the operation, goes through the RPL's routine table and has a failing status mapped to
// an access result code, which fail_with() turns into the file's status. The helpers around it
// extract keys, choose lock bits and provide the scratch record. State lives in the file's work
// area, so the prime key one operation saves there is what a later prime_key_changed() compares
// with.
constexpr uint8_t kInput = 1, kInputOutput = 2;

}  // namespace

RecordOperation::RecordOperation(PROGRAM_CONTROL_AREA* area, FileControlBlock* block)
    : area(area), file(block), work(btrieve_indexed_area(block)) {
  recdrivers::begin_operation(file, &work->header);
}

recdrivers::Frame RecordOperation::frame() const {
  return recdrivers::frame_through(area, 0, access_through_slot_39);
}

const KeyDescriptor* RecordOperation::key(uint32_t number) const {
  return recdrivers::key_descriptor(file->description, number);
}

bool RecordOperation::prime_duplicates() const { return recdrivers::allows_duplicates(key(0)); }

uint32_t RecordOperation::key_value(uint32_t number, uint8_t* out, const void* record) const {
  return recdrivers::extract_key(file->description, number, record != nullptr ? record : file->record_area, out,
                                 key(number)->key_length);
}

bool RecordOperation::prime_key_changed() const {
  uint8_t now[kBtrLongestKey];
  uint32_t length = key_value(0, now);
  return std::memcmp(now, work->current_prime_key, length) != 0;
}

// An input file takes no lock, and a lock phrase on the statement goes before the file's lock
// mode. Without a phrase, only lock mode 1 on an input-output file yields 0x80000, the bit
// lock_bias tests.
uint32_t RecordOperation::read_lock_bits() const {
  if (file->open_mode == kInput) return 0;
  uint32_t phrase = recdrivers::read_lock_word(file);
  if (phrase != 0) return phrase;
  return file->open_mode == kInputOutput && file->description->lock_mode == 1 ? 0x80000u : 0u;
}

void* RecordOperation::scratch() const {
  BtrieveRplExtension* ext = &work->keys[0].rpl_extension;
  if (ext->buffer == nullptr) {
    PCB* pcb = frame().pcb;
    // At least one byte is requested even if the maximum record is 0. A failed allocation shows
    // only as a null buffer, which callers must test.
    pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED, &ext->buffer, std::max<uint32_t>(maximum(), 1));
  }
  return ext->buffer;
}

int32_t RecordOperation::refuse(int16_t code, const char* text) const {
  return recdrivers::refuse_operation(frame(), file, code, text);
}

int32_t RecordOperation::call(const BtrieveRequest& request, int32_t* unreported) const {
  BtrieveKeyUnit& unit = work->keys[request.key];
  RPL& rpl = unit.rpl;
  rpl.request_kind = request.kind;
  rpl.options_1 = rpl.current_options_1 = request.options_1;
  rpl.options_2 = rpl.current_options_2 = request.options_2;
  rpl.record_area = file->record_area;
  // A zero data length means the maximum record, so a Delete, which passes 0, also goes out with
  // that length.
  rpl.length_read = request.data_length != 0 ? request.data_length : maximum();
  if (request.kind == kWriteKind || request.kind == kRewriteKind) {
    rpl.write_length = static_cast<uint32_t>(file->record_length);
  }
  if (request.kind == kStartKind) rpl.start_key_length = rpl.current_start_key_length = request.start_key_length;
  // EXTEND's order check passes -1: 0x108C0000 contains 0x00080000 and gives Get Greater Or Equal,
  // while 0x10840000 with 0x08000000 in word 2 gives Get Greater.
  int32_t operation = request.operation >= 0
                          ? request.operation
                          : btrieve_operation(request.options_1, request.options_2, file->description->lock_mode);
  // OPEN refused records longer than Btrieve's 16-bit lengths.
  auto length = static_cast<uint16_t>(std::min<uint32_t>(rpl.length_read, 0xFFFF));
  const BtrieveRoutineTable* table = rpl.btrieve_routines;
  // Without a table or a routine in the slot this status stands, and the request fails like any
  // other call.
  int32_t status = kBtrFileNotOpen;
  if (table != nullptr && table->slot[static_cast<int>(request.routine)] != nullptr) {
    status = table->slot[static_cast<int>(request.routine)](
        operation, work->keys[0].acb_extension.position_block, request.data != nullptr ? request.data : file->record_area,
        &length, request.key_buffer != nullptr ? request.key_buffer : work->key_buffer,
        request.key_number_zero ? 0 : static_cast<int32_t>(request.key));
  }
  // Btrieve may change the length it is given, so the RPL takes it back, on failure as well.
  rpl.length_read = length;
  if (status == 0) {
    rpl.result = 0;
    return 0;
  }
  rpl.result = status;
  int32_t code = frame().layer.rpl_result(&rpl);
  // A nonzero status can map to code 0, which counts as success.
  if (code == 0) return 0;
  // EXTEND's order check needs this path: AMC_NOT_FOUND is its good outcome and must not be
  // reported as a failure.
  if (unreported != nullptr) {
    *unreported = code;
    return -1;
  }
  return fail_with(code);
}

int32_t RecordOperation::fail_with(int32_t code) const {
  recdrivers::Frame frame = this->frame();
  // Negative codes are errors of the call itself and are reported with the sign removed, so -5
  // goes on as 5; they bypass the table below.
  if (code < 0) return recdrivers::report_call_error(frame, file, -code);
  switch (code) {
    case 0x7F03: recdrivers::set_result(file, 16, "*NO ASEND*"); break;
    case 0x7FFF: recdrivers::set_result(file, 21, "*NO SPACE*"); break;
    case 0x7F07: recdrivers::set_result(file, 15, "*KEY-CHG* "); break;
    default: recdrivers::set_keyed_failure(frame, file, work->header, code, false); break;
  }
  return recdrivers::report_operation(frame, file);
}

}  // namespace btreedriver
