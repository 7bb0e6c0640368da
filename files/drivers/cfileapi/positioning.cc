// START by relative record number and by key, the release of record locks,
// and the key information of indexed files.
#include <cstring>

#include "files/drivers/cfileapi/cfa_state.h"
#include "files/drivers/cfileapi/operation_checks.h"

namespace cfileapi {
namespace {

// The bit just above the condition's four bits, known only to START by key.
constexpr uint32_t kReverseOption = 0x10;

// The values are those of the low four bits of the options. Their order matters, because
// start_options checks them as a range.
enum Condition : uint32_t {
  kFirst = 3,
  kLast = 4,
  kEqual = 5,
  kGreater = 6,
  kNotLess = 7,
  kLess = 8,
  kNotGreater = 9,
};

// The START relation byte of a condition, forward or reverse.
uint8_t relation_of(uint32_t condition, bool reverse) {
  // In reverse, FIRST and LAST swap their bytes, since the start of a backward walk is the end of
  // the file. EQUAL and NOT GREATER gain the bit 0x04, and LESS is the same both ways. The default
  // case stands for NOT GREATER, the one condition left after the range check.
  switch (condition) {
    case kFirst:
      return reverse ? 0x70 : 0x00;
    case kLast:
      return reverse ? 0x00 : 0x70;
    case kEqual:
      return reverse ? 0x24 : 0x20;
    case kGreater:
      return 0x10;
    case kNotLess:
      return 0x30;
    case kLess:
      return 0x40;
    default:
      return reverse ? 0x64 : 0x60;
  }
}

// GREATER and NOT LESS cannot be combined with reverse reading.
bool reverse_allowed(uint32_t condition) {
  return condition == kFirst || condition == kLast || condition == kEqual || condition == kLess ||
         condition == kNotGreater;
}

// Decodes START options; false with error 120.
bool start_options(uint32_t options, uint32_t lowest, bool reverse_known, uint32_t& condition, bool& reverse) {
  condition = options & 0xF;
  // No condition given means EQUAL. This comes before the range check, which would refuse 0.
  if (condition == 0) condition = kEqual;
  reverse = (options & kReverseOption) != 0;
  // Without reverse the bit 0x10 counts as unknown and is refused. By key, 0x15 is EQUAL in
  // reverse and passes, while 0x16 is GREATER in reverse and is refused.
  uint32_t known = reverse_known ? 0x1F : 0x0F;
  if ((options & ~known) != 0 || condition < lowest || condition > kNotGreater ||
      (reverse && !reverse_allowed(condition))) {
    refuse(COBFA_ERR_FLAGS, 90);
    return false;
  }
  return true;
}

// The checks of a START: the organization with dynamic or sequential access,
// INPUT or I-O, the options (by key also FIRST, LAST and reverse).
bool start_allowed(const CfaFileBlock* block, uint8_t organization, uint32_t options, uint32_t& condition,
                   bool& reverse) {
  if (!readable_as(block, organization, {kDynamic, kSequentialAccess})) return false;
  // By number the lowest condition is EQUAL, which shuts out FIRST and LAST.
  bool by_key = organization == kIndexed;
  return start_options(options, by_key ? kFirst : kEqual, by_key, condition, reverse);
}

int32_t start_by_number(CfaFileBlock* block, uint32_t options, int32_t number) {
  uint32_t condition = 0;
  bool reverse = false;
  if (!start_allowed(block, kRelative, options, condition, reverse)) return -1;
  // An absent file answers like a missing record, and the file manager is not asked.
  if (number < 1 || is_absent(block)) return refuse(COBFA_ERR_NOT_FOUND, 23);
  block->record_argument = static_cast<uint32_t>(number);
  // Set before the request, so even a failed START ends the effect of an earlier READ:
  // completed_read is false from here on.
  block->last_operation = kStarted;
  // Reverse is passed as false because start_options refuses it for relative files.
  if (cfa_start_request(block, nullptr, relation_of(condition, false), 0, 0) != 0) return -1;
  outcome().record_number = block->current_record;
  return 0;
}

int32_t start_by_key(CfaFileBlock* block, uint32_t options, const void* record, const void* key, int32_t key_number,
                     int32_t length) {
  // Cleared first and set again only after success, so a START that fails at any point leaves the
  // file reading forward.
  block->reverse = 0;
  uint32_t condition = 0;
  bool reverse = false;
  if (!start_allowed(block, kIndexed, options, condition, reverse)) return -1;
  // FIRST and LAST need no key value and so no record.
  if (record == nullptr && condition != kFirst && condition != kLast) return refuse(COBFA_ERR_ARGUMENT, 90);
  int32_t key_index = find_key(block, key, key_number);
  if (key_index < 0) return -1;
  bool keys_known = (block->key_information & kNoKeyInformation) == 0;
  // The upper limit is the length of the chosen key, so the key has to be found first. A shorter
  // length is allowed: for a key of 10 bytes, 0 to 10 pass. Without a key table there is nothing
  // to measure against.
  if (keys_known && (length < 0 || length > key_of(block, key_index).length)) return refuse(COBFA_ERR_LENGTH, 90);
  if (is_absent(block)) return refuse(COBFA_ERR_NOT_FOUND, 23);
  block->last_operation = kStarted;
  // A negative length gets this far only when the keys are unknown, and is sent as 0.
  uint32_t sent_length = length > 0 ? static_cast<uint32_t>(length) : 0;
  if (cfa_start_request(block, record, relation_of(condition, reverse), key_index, sent_length) != 0) return -1;
  block->reverse = reverse ? 1 : 0;
  return 0;
}

// Writes at the cursor and moves it on, so the order of the calls is the layout of the result.
// Copying bytes lets the caller's buffer have any alignment.
void put_int32(uint8_t*& out, int32_t value) {
  std::memcpy(out, &value, sizeof value);
  out += sizeof value;
}
void put_uint16(uint8_t*& out, uint16_t value) {
  std::memcpy(out, &value, sizeof value);
  out += sizeof value;
}

// Key number 0 asks for the file as a whole, 1 and up for a single key. The caller's buffer must
// be large enough, as no size is passed in.
int32_t index_information(CfaFileBlock* block, void* result, int32_t key_number) {
  if (block->organization != kIndexed) return refuse(COBFA_ERR_MODE, 90);
  if (result == nullptr) return refuse(COBFA_ERR_ARGUMENT, 90);
  if (block->key_information & kNoKeyInformation) {
    // With no key table a negative number is still an argument error; any other number reports
    // that the keys are unknown.
    return refuse(key_number < 0 ? COBFA_ERR_ARGUMENT : COBFA_ERR_NO_KEYS, 90);
  }
  if (key_number < 0 || static_cast<uint32_t>(key_number) > block->keys) return refuse(COBFA_ERR_ARGUMENT, 90);
  auto* out = static_cast<uint8_t*>(result);
  if (key_number == 0) {
    // The answer for the whole file is four 4-byte numbers, 16 bytes: keys, record length, sum of
    // the key lengths, and the format as its open flag value.
    int32_t lengths = 0;
    for (uint32_t k = 0; k < block->keys; ++k) lengths += block->key_table[k].length;
    put_int32(out, static_cast<int32_t>(block->keys));
    put_int32(out, static_cast<int32_t>(block->record_length));
    put_int32(out, lengths);
    put_int32(out, block->record_format == kVariable ? 0x20000 : 0x10000);
    return 0;
  }
  // The result has the layout of a caller's key entry, the one part_of reads: 8 bytes, then 4 or 8
  // for each part. A key of three parts takes 20 bytes in the short form and 32 in the others.
  const KeyTableEntry& key = key_of(block, key_number - 1);
  put_int32(out, key.duplicates);
  put_int32(out, key.parts);
  for (uint32_t i = 0; i < key.parts; ++i) {
    const uint8_t* open = block->open_parts[key.first_part + i];
    // Joins the offset again from its low and high byte: 0x2C and 0x01 give 300.
    put_uint16(out, static_cast<uint16_t>(open[2] | open[3] << 8));
    put_uint16(out, open[0]);
    if (block->key_part_form != kShortParts) put_int32(out, (open[1] & kPartNational) ? 2 : 1);
  }
  return 0;
}

}  // namespace
}  // namespace cfileapi

using namespace cfileapi;

CFA_EXPORT int32_t cobfa_strec(int32_t handle, uint32_t options, int32_t record_number) {
  // The lambda may capture by reference because it runs before with_open_block returns, with the
  // call guard held.
  return with_open_block(handle, 47,
                         [&](CfaFileBlock* block) { return start_by_number(block, options, record_number); });
}

CFA_EXPORT int32_t cobfa_stkey(int32_t handle, uint32_t options, const void* record, const void* key,
                               int32_t key_number, int32_t length) {
  return with_open_block(
      handle, 47, [&](CfaFileBlock* block) { return start_by_key(block, options, record, key, key_number, length); });
}

CFA_EXPORT int32_t cobfa_release(int32_t handle) {
  CallGuard guard;
  CfaFileBlock* block = open_block(handle, 90);
  if (block == nullptr) return -1;
  int32_t result = 0;
  // Absent and dummy files have no locks at the file manager, so the release succeeds without a
  // request.
  if (!is_absent(block) && !is_dummy(block)) result = cfa_release_request(block);
  // Recorded even when the release failed; a change that needs a completed READ then needs a new
  // one.
  block->last_operation = kReleased;
  return result;
}

CFA_EXPORT int32_t cobfa_indexinfo(int32_t handle, void* result, int32_t key_number) {
  return with_open_block(handle, 90, [&](CfaFileBlock* block) { return index_information(block, result, key_number); });
}
