// The checks the exported record operations share: the handle looked up,
// the organization, access and open modes they need, the record length and
// the completed READ that a change of the current record needs.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "files/drivers/cfileapi/cfa_state.h"

namespace cfileapi {

// The block of an open handle, or null with error 101 and `not_open_status`.
CfaFileBlock* open_block(int32_t handle, int not_open_status);

// Runs `operation` on the block of an open handle under the call guard;
// -1 with error 101 and `not_open_status` when the handle is not open.
template <typename Operation>
int32_t with_open_block(int32_t handle, int not_open_status, Operation operation) {
  CallGuard guard;
  CfaFileBlock* block = open_block(handle, not_open_status);
  return block == nullptr ? -1 : operation(block);
}

bool organization_in(const CfaFileBlock* block, std::initializer_list<uint8_t> organizations);
bool access_in(const CfaFileBlock* block, std::initializer_list<uint16_t> modes);
bool mode_in(const CfaFileBlock* block, std::initializer_list<uint8_t> modes);

// Whether the block is of `organization` with one of the access modes (else
// error 118, status 90) and open INPUT or I-O (else error 101, status 47).
bool readable_as(const CfaFileBlock* block, uint8_t organization, std::initializer_list<uint16_t> access);

// Whether the last operation was a READ that completed.
bool completed_read(const CfaFileBlock* block);

// The length to send for a record of `length` bytes: the record length for
// fixed records; a variable length must be 1 to the record length (even
// for a two-byte code set), else false with error 121, status 44. A null
// record is false with error 102, status 90.
bool record_to_send(const CfaFileBlock* block, const void* record, int32_t length, uint32_t& send);

// The direction values a READ accepts, one bit each (bit n: direction n).
constexpr uint32_t direction_set(std::initializer_list<uint32_t> directions) {
  uint32_t set = 0;
  for (uint32_t d : directions) set |= 1u << d;
  return set;
}

// Decodes the direction and lock option of read options; false with error
// 120 when any other bit is set or a field holds another value.
bool read_options(uint32_t options, uint32_t direction_set, uint32_t& direction, int& lock_option);

}  // namespace cfileapi
