// The READs: next or previous record, by relative record number, by key.
// A line sequential file reads whole lines into the file's line buffer and
// hands them out in pieces of the record length.
#include <cstring>

#include "files/drivers/cfileapi/cfa_state.h"
#include "files/drivers/cfileapi/operation_checks.h"

namespace cfileapi {
namespace {

constexpr uint32_t kDirectionNext = 1;
constexpr uint32_t kDirectionPrevious = 2;
constexpr uint32_t kDirectionKeyed = 5;
constexpr uint32_t kSequenceDirections = direction_set({0, kDirectionNext, kDirectionPrevious});
constexpr uint32_t kNamedDirections = direction_set({0, kDirectionKeyed});

// The next piece of the line in the line buffer.
void hand_out_piece(CfaFileBlock* block, uint8_t* record) {
  uint32_t length = block->record_length;
  const uint8_t* piece = block->line_buffer + (block->line_length - block->pending_line);
  if (block->pending_line > length) {
    std::memcpy(record, piece, length);
    block->pending_line = static_cast<uint16_t>(block->pending_line - length);
    outcome().record_length = length;
    return;
  }
  uint32_t rest = block->pending_line;
  std::memcpy(record, piece, rest);
  if (block->record_format == kFixed) {
    std::memset(record + rest, ' ', length - rest);
    outcome().record_length = length;
  } else {
    outcome().record_length = rest;
  }
  block->pending_line = 0;
}

// An absent optional file is at its end: status 10 at the first READ after
// OPEN, 46 after that.
int32_t read_absent_file(CfaFileBlock* block) {
  LastOutcome& last = outcome();
  last.record_length = last.record_number = 0;
  block->current_record = 0;
  bool first = block->last_operation == kOpened;
  block->last_operation = kRead;
  return first ? refuse(COBFA_ERR_END, 10) : refuse(COBFA_ERR_NO_CURRENT, 46);
}

int32_t read_next(CfaFileBlock* block, uint32_t options, void* record) {
  bool keyed = organization_in(block, {kRelative, kIndexed});
  if (keyed && block->access_mode == kRandom) return refuse(COBFA_ERR_MODE, 90);
  if (!mode_in(block, {kInput, kInputOutput})) return refuse(COBFA_ERR_NOT_OPEN, 47);
  if (block->state & kStateNoNextPosition) return refuse(COBFA_ERR_NO_CURRENT, 46);
  uint32_t direction = 0;
  int lock_option = 0;
  if (!read_options(options, kSequenceDirections, direction, lock_option)) return -1;
  bool previous = direction == kDirectionPrevious;
  if (previous && !(keyed && block->access_mode == kDynamic)) return refuse(COBFA_ERR_MODE, 90);
  if (record == nullptr) return refuse(COBFA_ERR_ARGUMENT, 90);
  if (block->reverse == 1) previous = !previous;
  uint8_t function = previous ? kFnReadPrevious : kFnReadNext;
  if (is_absent(block)) return read_absent_file(block);
  block->last_operation = kRead;
  bool line = block->organization == kLineSequential;
  if (!line) {
    if (cfa_read_request(block, record, function, lock_option, 0) != 0) return -1;
  } else {
    if (block->pending_line == 0) {
      if (cfa_read_request(block, block->line_buffer, function, lock_option, 0) != 0) return -1;
      block->line_length = block->pending_line = static_cast<uint16_t>(outcome().record_length);
    }
    hand_out_piece(block, static_cast<uint8_t*>(record));
  }
  if (block->organization == kRelative) outcome().record_number = block->current_record;
  return 0;
}

// The checks of a READ by record number or key: the organization with
// random or dynamic access, INPUT or I-O, the options, a record area.
bool named_read_allowed(const CfaFileBlock* block, uint8_t organization, uint32_t options, const void* record,
                        int& lock_option) {
  if (!readable_as(block, organization, {kRandom, kDynamic})) return false;
  uint32_t direction = 0;
  if (!read_options(options, kNamedDirections, direction, lock_option)) return false;
  if (record == nullptr) {
    refuse(COBFA_ERR_ARGUMENT, 90);
    return false;
  }
  return true;
}

int32_t read_by_number(CfaFileBlock* block, uint32_t options, void* record, int32_t number) {
  int lock_option = 0;
  if (!named_read_allowed(block, kRelative, options, record, lock_option)) return -1;
  if (is_absent(block)) outcome().record_length = outcome().record_number = 0;
  if (number < 1 || is_absent(block)) return refuse(COBFA_ERR_NOT_FOUND, 23);
  block->record_argument = static_cast<uint32_t>(number);
  block->last_operation = kRead;
  if (cfa_read_request(block, record, kFnReadRandom, lock_option, 0) != 0) return -1;
  outcome().record_number = block->record_argument;
  return 0;
}

int32_t read_by_key(CfaFileBlock* block, uint32_t options, void* record, const void* key, int32_t key_number) {
  block->reverse = 0;
  int lock_option = 0;
  if (!named_read_allowed(block, kIndexed, options, record, lock_option)) return -1;
  int32_t key_index = find_key(block, key, key_number);
  if (key_index < 0) return -1;
  if (is_absent(block)) return refuse(COBFA_ERR_NOT_FOUND, 23);
  block->last_operation = kRead;
  return cfa_read_request(block, record, kFnReadRandom, lock_option, key_index);
}

}  // namespace
}  // namespace cfileapi

using namespace cfileapi;

CFA_EXPORT int32_t cobfa_rdnext(int32_t handle, uint32_t options, void* record) {
  return with_open_block(handle, 47, [&](CfaFileBlock* block) { return read_next(block, options, record); });
}

CFA_EXPORT int32_t cobfa_rdrec(int32_t handle, uint32_t options, void* record, int32_t record_number) {
  return with_open_block(handle, 47,
                         [&](CfaFileBlock* block) { return read_by_number(block, options, record, record_number); });
}

CFA_EXPORT int32_t cobfa_rdkey(int32_t handle, uint32_t options, void* record, const void* key, int32_t key_number) {
  return with_open_block(handle, 47,
                         [&](CfaFileBlock* block) { return read_by_key(block, options, record, key, key_number); });
}
