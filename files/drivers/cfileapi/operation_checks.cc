/*
 * Turns a handle into its file block and tests that block against what a record operation needs,
 * before any request is made. The tests only read the block; a failing one that sets an error does
 * so itself, so the caller just returns -1. The plain membership tests and completed_read set no
 * error and leave that to the caller.
 */
#include "files/drivers/cfileapi/operation_checks.h"

namespace cfileapi {

CfaFileBlock* open_block(int32_t handle, int not_open_status) {
  CfaFileBlock* block = nullptr;
  if (cfa_handle_service(&block, kLookUp, &handle) != 0) {
    // Replaces whatever the lookup reported with the status the calling operation wants.
    set_status(COBFA_ERR_NOT_OPEN, not_open_status);
    return nullptr;
  }
  return block;
}

bool organization_in(const CfaFileBlock* block, std::initializer_list<uint8_t> organizations) {
  for (uint8_t o : organizations) {
    if (block->organization == o) return true;
  }
  return false;
}

bool access_in(const CfaFileBlock* block, std::initializer_list<uint16_t> modes) {
  for (uint16_t m : modes) {
    if (block->access_mode == m) return true;
  }
  return false;
}

bool mode_in(const CfaFileBlock* block, std::initializer_list<uint8_t> modes) {
  for (uint8_t m : modes) {
    if (block->open_mode == m) return true;
  }
  return false;
}

// The organization and access test comes first, so a file that fails both tests reports the mode
// error.
bool readable_as(const CfaFileBlock* block, uint8_t organization, std::initializer_list<uint16_t> access) {
  if (block->organization != organization || !access_in(block, access)) {
    refuse(COBFA_ERR_MODE, 90);
    return false;
  }
  if (!mode_in(block, {kInput, kInputOutput})) {
    refuse(COBFA_ERR_NOT_OPEN, 47);
    return false;
  }
  return true;
}

bool completed_read(const CfaFileBlock* block) {
  return block->last_operation == kRead && (block->state & kStateReadIncomplete) == 0;
}

bool record_to_send(const CfaFileBlock* block, const void* record, int32_t length, uint32_t& send) {
  if (record == nullptr) {
    refuse(COBFA_ERR_ARGUMENT, 90);
    return false;
  }
  // Set ahead of the format test: fixed records go out at full length and the caller's length is
  // ignored.
  send = block->record_length;
  if (block->record_format != kVariable) return true;
  bool two_byte = block->code_set == 4 || block->code_set == 12 || block->code_set == 20;
  // With a record length of 100 and code set 4, 52 is sent and 51 refused.
  if (length < 1 || static_cast<uint32_t>(length) > block->record_length || (two_byte && length % 2 != 0)) {
    refuse(COBFA_ERR_LENGTH, 44);
    return false;
  }
  send = static_cast<uint32_t>(length);
  return true;
}

bool read_options(uint32_t options, uint32_t direction_set, uint32_t& direction, int& lock_option) {
  // For example, 0x102 is direction 2 with lock option 1. The mask keeps the shift below at 15 or
  // less.
  direction = options & 0xF;
  uint32_t lock = options & 0xF00;
  bool direction_known = ((direction_set >> direction) & 1) != 0;
  if ((options & ~0xF0Fu) != 0 || !direction_known || lock > 0x200) {
    refuse(COBFA_ERR_FLAGS, 90);
    return false;
  }
  lock_option = static_cast<int>(lock >> 8);
  return true;
}

}  // namespace cfileapi
