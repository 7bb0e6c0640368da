// Key descriptions given at OPEN, the key a caller names for a READ or
// START, and what the file block says of its own organization.
#include <cstring>

#include "files/drivers/cfileapi/cfa_state.h"

namespace cfileapi {
namespace {

// The limit for one part and for a whole key, so either length fits the single byte it is stored
// in.
constexpr uint32_t kMostKeyLength = 254;
// The limit for the lengths of all keys of a file added together, which can refuse keys that would
// each pass alone.
constexpr uint32_t kMostAllKeyLengths = 255;

int32_t key_refused() { return refuse(COBFA_ERR_KEY, 90); }

// Copied bytewise because an entry is a plain byte pointer with no promise of alignment; the value
// is in the machine's own byte order.
int32_t read_int32(const uint8_t* p) {
  int32_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}
uint16_t read_uint16(const uint8_t* p) {
  uint16_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// Every form but the short one carries a 4-byte type after offset and length, even where that type
// is not checked.
bool long_parts(const CfaFileBlock* block) { return block->key_part_form != kShortParts; }
uint32_t part_bytes(const CfaFileBlock* block) { return long_parts(block) ? 8 : 4; }

// One part of a caller's key entry.
struct EntryPart {
  uint16_t offset;
  uint16_t length;
  uint32_t type;
};
// An entry starts with two 4-byte numbers, the kind and the count of parts, so parts begin at byte
// 8. Part 2 lies at byte 16 in the short form (8 + 2 * 4) and at byte 24 in the others (8 + 2 *
// 8).
EntryPart part_of(const CfaFileBlock* block, const uint8_t* entry, uint32_t index) {
  const uint8_t* p = entry + 8 + index * part_bytes(block);
  EntryPart part{read_uint16(p), read_uint16(p + 2), 0};
  if (long_parts(block)) part.type = static_cast<uint32_t>(read_int32(p + 4));
  return part;
}

// The part must lie wholly inside the record: with a record length of 80, offset 70 and length 10
// pass, length 11 does not. This makes the block's record_length a precondition.
bool part_is_valid(const CfaFileBlock* block, const EntryPart& part) {
  if (part.offset >= block->record_length || part.length < 1 || part.length > kMostKeyLength ||
      uint32_t{part.offset} + part.length > block->record_length) {
    return false;
  }
  // Only the typed form has its type checked; a national part there needs an even length.
  if (block->key_part_form != kTypedParts) return true;
  if (part.type == COBFA_PART_NATIONAL) return part.length % 2 == 0;
  return part.type == COBFA_PART_NORMAL;
}

// Adds one key entry to the block's tables.
int32_t take_key(CfaFileBlock* block, const uint8_t* entry, uint32_t& all_lengths) {
  int32_t kind = read_int32(entry);
  int32_t parts = read_int32(entry + 4);
  if (kind < 0 || kind > 2 || parts < 1 || parts > 254) return key_refused();
  // Refused before the loop, which writes one row of both part tables for each part and has no
  // bound of its own.
  if (block->parts + static_cast<uint32_t>(parts) > kMostParts) return key_refused();
  bool duplicates = kind == COBFA_DUPLICATES;
  uint32_t key_length = 0;
  uint32_t first = block->parts;
  for (int32_t i = 0; i < parts; ++i) {
    EntryPart part = part_of(block, entry, static_cast<uint32_t>(i));
    if (!part_is_valid(block, part)) return key_refused();
    key_length += part.length;
    all_lengths += part.length;
    uint8_t flags = duplicates ? kPartDuplicates : 0;
    // Set on all parts but the last, so a key of three parts has it set, set, clear.
    if (i + 1 < parts) flags |= kPartContinues;
    if (block->key_part_form == kTypedParts && part.type == COBFA_PART_NATIONAL) flags |= kPartNational;
    uint8_t* open = block->open_parts[block->parts];
    // The offset is split low byte first: 300 (0x012C) is stored as 0x2C, 0x01. The length was
    // held to 254 by part_is_valid.
    open[0] = static_cast<uint8_t>(part.length);
    open[1] = flags;
    open[2] = static_cast<uint8_t>(part.offset);
    open[3] = static_cast<uint8_t>(part.offset >> 8);
    // The same part in a second layout, offset before length, which key_matches compares against.
    uint8_t* record = block->part_records[block->parts];
    record[0] = open[2];
    record[1] = open[3];
    record[2] = open[0];
    ++block->parts;
  }
  // all_lengths runs on across the keys of one description: keys of 200 and 60 bytes are refused
  // at the second, as 260 is above 255. The key is counted only after this check, though its parts
  // already are.
  if (key_length > kMostKeyLength || all_lengths > kMostAllKeyLengths) return key_refused();
  KeyTableEntry& key = block->key_table[block->keys++];
  key.duplicates = duplicates ? 2 : 1;
  key.parts = static_cast<uint8_t>(parts);
  key.first_part = static_cast<uint8_t>(first);
  key.length = static_cast<uint8_t>(key_length);
  return 0;
}

// Matches on the duplicates value, the count of parts, and each offset and length in order; a
// part's type is not compared.
bool key_matches(const CfaFileBlock* block, const KeyTableEntry& key, const uint8_t* entry) {
  if (read_int32(entry) != key.duplicates || read_int32(entry + 4) != key.parts) return false;
  for (uint32_t i = 0; i < key.parts; ++i) {
    EntryPart part = part_of(block, entry, i);
    const uint8_t* record = block->part_records[key.first_part + i];
    if (part.offset != (record[0] | record[1] << 8) || part.length != record[2]) return false;
  }
  return true;
}

}  // namespace

bool is_dummy(const CfaFileBlock* block) { return (block->attribute_flags & kAttributeDummy) != 0; }
bool is_absent(const CfaFileBlock* block) { return block->file_id == -1; }
bool is_sequential_organization(const CfaFileBlock* block) {
  return block->organization == kRecordSequential || block->organization == kLineSequential;
}

// The index is zero-based and not checked here, so callers pass one that find_key answered or that
// they have checked against the key count.
const KeyTableEntry& key_of(const CfaFileBlock* block, int key_index) { return block->key_table[key_index]; }

int32_t take_key_description(CfaFileBlock* block, const void* description) {
  const auto* keys = static_cast<const cobfa_keydesc*>(description);
  if (keys->count < 1 || keys->count > COBFA_MAX_KEYS) return key_refused();
  uint32_t all_lengths = 0;
  // Both counts restart because take_key appends to the tables. After a refusal they hold whatever
  // was taken up to then.
  block->keys = block->parts = 0;
  for (int32_t i = 0; i < keys->count; ++i) {
    if (keys->key[i] == nullptr) return key_refused();
    if (take_key(block, static_cast<const uint8_t*>(keys->key[i]), all_lengths) != 0) return -1;
  }
  return 0;
}

// Answers a zero-based index, negative when refused. A key description takes precedence, and
// key_number is then ignored.
int32_t find_key(const CfaFileBlock* block, const void* key, int32_t key_number) {
  bool without_keys = (block->key_information & kNoKeyInformation) != 0;
  if (key != nullptr) {
    // With no key table to compare against, any description is accepted as index 0.
    if (without_keys) return 0;
    for (uint32_t index = 0; index < block->keys; ++index) {
      if (key_matches(block, block->key_table[index], static_cast<const uint8_t*>(key))) {
        return static_cast<int32_t>(index);
      }
    }
    return key_refused();
  }
  if (without_keys) return key_number > 0 ? 0 : key_refused();
  // Callers count keys from 1, the table from 0: number 2 gives index 1. Testing for at least 1
  // first keeps a negative number from turning into a large unsigned one.
  if (key_number >= 1 && static_cast<uint32_t>(key_number) <= block->keys) return key_number - 1;
  return key_refused();
}

}  // namespace cfileapi
