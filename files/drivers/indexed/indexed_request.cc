#include "files/drivers/indexed/indexed_request.h"

#include <algorithm>

namespace recdrivers {
namespace {

constexpr uint8_t kStatus02 = 0x40;       // FileDescriptionBlock.record_flags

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
  return send_record_request(frame, file, &work->header, rpl(key_number), NativeOrganization::kIndexed,
                             {kind, options_1, options_2, keyed_read});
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
  if (uint8_t* item = record_number ? record_number_item(file) : nullptr) {
    uint32_t number = rpl(0).record_number_done;
    std::memcpy(item, &number, sizeof number);
  }
}

}  // namespace recdrivers
