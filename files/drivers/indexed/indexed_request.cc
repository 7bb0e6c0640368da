#include "files/drivers/indexed/indexed_request.h"

#include <algorithm>

namespace recdrivers {
namespace {

constexpr uint8_t kStatus02 = 0x40;       // FileDescriptionBlock.record_flags
constexpr uint8_t kRecordNumberItem = 0x40;  // FileDescriptionBlock.item_flags

}  // namespace

Operation::Operation(PROGRAM_CONTROL_AREA* program, FileControlBlock* block)
    : area(program), file(block), work(indexed_area(block)), frame(frame_for(program, 0)) {
  begin_operation(file, &work->header);
}

bool Operation::prime_key_changed() const {
  uint8_t key_now[256];
  uint32_t length = extract_key(description(), 0, file->record_area, key_now, std::min<uint32_t>(work->prime_key_length, sizeof key_now));
  return std::memcmp(key_now, work->last_read_key, length) != 0;
}

int32_t Operation::refuse(int16_t code, const char* text) const { return refuse_operation(frame, file, code, text); }

int32_t Operation::request(uint32_t key_number, uint8_t kind, uint32_t options_1, uint32_t options_2,
                           bool keyed_read) const {
  RPL& path = rpl(key_number);
  path.options_1 = options_1;
  path.options_2 = options_2;
  path.request_kind = kind;
  if (kind == kRequestWrite || kind == kRequestRewrite) path.write_length = static_cast<uint32_t>(file->record_length);
  const AccessRoutineTable* routines = path.routines;
  int32_t result;
  switch (kind) {
    case kRequestRead: result = routines->read(frame.rcb, &path); break;
    case kRequestWrite: result = routines->write(frame.pcb, &path); break;
    case kRequestRewrite: result = routines->rewrite(frame.rcb, &path); break;
    case kRequestDelete: result = routines->remove(frame.rcb, &path); break;
    default: result = routines->start(frame.rcb, &path); break;
  }
  if (result == 0) return 0;
  map_operation_feedback(frame.layer, file, &path, &work->header, NativeOrganization::kIndexed, keyed_read);
  return report_operation(frame, file);
}

void Operation::after_success(uint32_t key_number, bool record_number) const {
  const FileDescriptionBlock* d = description();
  if ((d->record_flags & kStatus02) && file->file_status != nullptr &&
      (allows_duplicates(key(key_number)) || work->alternate_count != 0) &&
      frame.layer.rpl_result(&rpl(key_number)) == AMC_DUPLICATE) {
    bool ebcdic = ebcdic_program(area->code_set);
    file->file_status[0] = ebcdic ? static_cast<char>(0xF0) : '0';
    file->file_status[1] = ebcdic ? static_cast<char>(0xF2) : '2';
  }
  if (record_number && (d->item_flags & kRecordNumberItem)) {
    // The record-number item's address lies in the organization extension.
    uint32_t* item = nullptr;
    std::memcpy(&item, reinterpret_cast<const char*>(file) + d->organization_part + 8, sizeof item);
    if (item != nullptr) *item = rpl(0).record_number_done;
  }
}

uint32_t read_lock_word(const FileControlBlock* file) {
  if (!(file->phrase_flags & kLockPhrase)) return 0;
  return (file->phrase_flags & 0x02) ? 0x80000 : 0x40000;
}

}  // namespace recdrivers
