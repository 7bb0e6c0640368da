// Open attributes of indexed files: checks, header filling for creation,
// comparison with an existing header, and creation of an empty file.
#include "files/manager/indexed/operations/indexed_attributes.h"

#include <algorithm>

#include "files/manager/pool/buffer_pool.h"
#include "files/manager/requests/dispatch.h"
#include "files/manager/requests/open_subroutines.h"
#include "files/manager/requests/shared_files.h"

namespace filekeeper::indexed {
namespace {

// 255 entries of four bytes, so that the number of descriptors still fits the header's one-byte
// descriptor_count.
constexpr uint32_t kMaxKeyList = 1020;
constexpr uint32_t kMax16 = 0xFFFF;
// With a block length already in the header, choose_block_length keeps that length and only checks
// it. create_indexed_file clears this flag and the next before the header is first written.
constexpr uint32_t kFlagHeaderBuilt = 0x1000;   // bit 12
// Tells fill_header_for_create that the descriptors in memory already describe the file: the key
// list is then compared with them instead of replacing them.
constexpr uint32_t kFlagHeaderInMemory = 0x2000;  // bit 13

// One extra byte for each started run of 127: 127 bytes give 1, 128 give 2. Zero is handled apart
// because max_record - 1 would wrap around to a huge unsigned value.
uint32_t compression_allowance(uint32_t max_record) { return max_record == 0 ? 0 : (max_record - 1) / 127 + 1; }

uint8_t descriptor_flags(uint8_t list_flags) {
  uint8_t flags = 0;
  if (list_flags & kListDuplicates) flags |= vxkf::kSegmentDuplicates;
  if (list_flags & kListMoreFollow) flags |= vxkf::kSegmentMoreFollow;
  if (list_flags & kListSwapPairs) flags |= vxkf::kSegmentSwapPairs;
  return flags;
}

// Decodes the list into descriptors, four bytes an entry: length, flags, then the offset with its
// low byte first. Entries that say more follow are joined into one key. The totals are reset
// first, so a second check of the same attributes does not add to the first. max_record must be
// present, as it is read without a test.
FmResultCode check_key_list(OpenAttributes& a) {
  if (!a.key_list) return kBadKeyList;
  std::span<const uint8_t> list = *a.key_list;
  if (list.size() < 4 || list.size() % 4 != 0 || list.size() > kMaxKeyList) return kBadKeyList;
  a.descriptors.clear();
  a.keys = a.duplicate_keys = a.largest_key = a.largest_extent = 0;
  uint32_t length = 0, extent = 0;
  for (size_t i = 0; i < list.size(); i += 4) {
    vxkf::KeyDescriptorEntry entry;
    entry.length = list[i];
    entry.flags = descriptor_flags(list[i + 1]);
    entry.offset = static_cast<uint16_t>(list[i + 2] | list[i + 3] << 8);
    // The last entry of the list ends its key even when it says more follow. The flag is then
    // cleared, because other code counts the keys by the entries without it. The duplicates flag
    // survives only on the last segment of a key.
    bool last = (entry.flags & vxkf::kSegmentMoreFollow) == 0 || i + 4 == list.size();
    if (last) entry.flags &= static_cast<uint8_t>(~vxkf::kSegmentMoreFollow);
    else entry.flags &= static_cast<uint8_t>(~vxkf::kSegmentDuplicates);
    // a.keys counts the keys finished so far, which makes it the number of the current key,
    // counted from 0.
    if (entry.offset >= *a.max_record) return with_key_number(kBadKeyList, a.keys);
    length += entry.length;
    extent = std::max<uint32_t>(extent, entry.offset + entry.length);
    a.descriptors.push_back(entry);
    if (!last) continue;
    // Length is the sum of the segments, extent the furthest byte one of them reaches: 4 bytes at
    // 0 and 6 at 10 give length 10 and extent 16. A segment of length 0 passes as long as the
    // whole key has 1 to 254 bytes.
    if (extent > *a.max_record || length == 0 || length >= 255) return with_key_number(kBadKeyLength, a.keys);
    if (entry.flags & vxkf::kSegmentDuplicates) ++a.duplicate_keys;
    a.largest_key = std::max(a.largest_key, length);
    a.largest_extent = std::max(a.largest_extent, extent);
    ++a.keys;
    length = extent = 0;
  }
  return kFmOk;
}

// A minimum is accepted only with a block length in the same unit and not above it, and a block
// length may be given in bytes or in records, not in both.
FmResultCode check_block_parameters(const OpenAttributes& a) {
  if (a.min_block_bytes) {
    if (*a.min_block_bytes > kMax16) return kBadMinimumBlock;
    if (!a.block_bytes || *a.min_block_bytes > *a.block_bytes || a.min_block_records) return kBadMinimumBlock;
  }
  if (a.min_block_records) {
    if (*a.min_block_records > kMax16) return kBadMinimumBlock;
    if (!a.block_records || *a.min_block_records > *a.block_records) return kBadMinimumBlock;
  }
  if ((a.block_bytes && *a.block_bytes > kMax16) || (a.block_records && *a.block_records > kMax16)) {
    return kBadBlockLength;
  }
  if (a.block_bytes && a.block_records) return kBadBlockLength;
  return kFmOk;
}

// Bytes a record entry takes in a data block at most.
uint64_t record_entry(const OpenAttributes& a, uint32_t record_compression) {
  // Worked out in 64 bits, so that the product with a record count in choose_block_length cannot
  // overflow. A record of 100 bytes with one duplicate key and record compression 2 takes 100 + 4
  // + 4 + 1 = 109.
  return uint64_t{*a.max_record} + 4 * a.duplicate_keys + 4 +
         (record_compression == 2 ? compression_allowance(*a.max_record) : 0);
}

FmResultCode choose_block_length(const OpenAttributes& a, vxkf::IndexedFileHeader& header, uint32_t minimum) {
  std::optional<uint32_t> request = a.block_bytes ? a.block_bytes : a.block_records;
  if (request && *request > kMax16) return kBadBlockLength;
  // The request is kept as it was made, with its unit, since check_existing_header compares a
  // later OPEN with the request and not with the block length that came of it.
  header.flags &= ~(vxkf::kFlagBlockSizeRequested | vxkf::kFlagRecordsPerBlock);
  header.block_request = 0;
  if (request) {
    header.flags |= vxkf::kFlagBlockSizeRequested;
    if (!a.block_bytes) header.flags |= vxkf::kFlagRecordsPerBlock;
    header.block_request = static_cast<uint16_t>(*request);
  }
  uint64_t length = 0;
  if ((header.flags & kFlagHeaderBuilt) && header.block_length != 0) {
    if (header.block_length < minimum) return kBadBlockLength;
    length = header.block_length;
  } else {
    // A request in records becomes the room for that many of the longest entries and 8 bytes more:
    // 10 entries of 109 bytes give 1098.
    if (!request) length = a.defaults.block_length != 0 ? a.defaults.block_length : 512;
    else if (a.block_bytes) length = *request;
    else length = uint64_t{*request} * record_entry(a, header.record_compression) + 8;
    if (length > kMax16 || length == 0) return kBadBlockLength;
    // A length that is too small grows to the next multiple of itself, not to the minimum: 512
    // with a minimum of 700 becomes 1024. That can pass the 16-bit limit, hence the second test.
    if (length < minimum) length *= (minimum + length - 1) / length;
    if (length > kMax16) return kBadBlockLength;
  }
  // The block and the largest index entry together must stay within 65535. A 10-byte key without
  // duplicates under key compression 2 counts (10 + 5) * 4 = 60, which leaves at most 65475 for
  // the block.
  uint64_t entry = a.largest_key + (a.duplicate_keys != 0 ? 9 : 5);
  if (header.key_compression == 2) entry *= 4;
  if (entry + length > kMax16) return kBadBlockLength;
  header.block_length = header.block_spacing = static_cast<uint16_t>(length);
  return kFmOk;
}

// Header blocks written and flushed with the write policy at once.
FmResultCode write_and_flush_header() {
  if (FmResultCode code = write_header(); code != kFmOk) return code;
  return flush_blocks(kFlushWrite);
}

}  // namespace

FmResultCode with_key_number(FmResultCode code, uint32_t number) {
  // The number goes into bits 8 to 11, which are zero in the codes passed here: 0x4094 with key 2
  // becomes 0x4294, and with key 20 becomes 0x4F94.
  return code | std::min<uint32_t>(number, 15) << 8;
}

// The order matters: check_key_list reads max_record, and the default and the test of min_record
// need the largest_extent it derives. A max_record of 0 passes the first test but fails at the
// first key entry, as no offset lies below 0.
FmResultCode check_open_attributes(OpenAttributes& a) {
  uint32_t f = a.flags;
  if (f & kFlagsRefused) return kBadOpenFlags;
  if ((f & kFlagExtend) && (f & 0xFC00) &&
      (f & (kFlagWriteRight | kFlagSequentialAccess)) != (kFlagWriteRight | kFlagSequentialAccess)) {
    return kBadOpenFlags;
  }
  if (!a.max_record || *a.max_record > kMax16) return kBadMaximumRecord;
  if (a.min_record) {
    if (*a.min_record > kMax16) return kBadMinimumRecord;
    if (a.variable() ? *a.min_record >= *a.max_record : *a.min_record != *a.max_record) return kBadMinimumRecord;
  }
  if (FmResultCode code = check_key_list(a); code != kFmOk) return code;
  if (!a.min_record) a.min_record = a.variable() ? a.largest_extent : *a.max_record;
  // Even the shortest record must hold every key completely.
  if (*a.min_record < a.largest_extent) return kBadMinimumRecord;
  return check_block_parameters(a);
}

// Takes the larger of two needs: a few index entries (four under key compression 2, otherwise
// three) plus 10, but at least 256 or 292 bytes; and one record entry of the longest record plus
// 8. A 100-byte key with duplicates under compression 2 needs 4 * 111 + 10 = 454. The header's
// compressions must be set before the call.
FmResultCode minimum_block_length(const OpenAttributes& a, const vxkf::IndexedFileHeader& header, bool own_tables,
                                  uint32_t& length) {
  uint64_t k = a.largest_key;
  bool duplicates = a.duplicate_keys != 0;
  uint64_t m = own_tables ? 292 : 256;
  if (header.key_compression == 2) m = std::max<uint64_t>(m, 4 * (k + (duplicates ? 11 : 7)) + 10);
  else m = std::max<uint64_t>(m, 3 * (k + (duplicates ? 9 : 5)) + 10);
  uint64_t record = uint64_t{*a.max_record} + 4 * a.duplicate_keys + 12 +
                    (header.record_compression == 2 ? compression_allowance(*a.max_record) : 0);
  if (record > kMax16) return kBadMaximumRecord;
  length = static_cast<uint32_t>(std::max(m, record));
  return kFmOk;
}

FmResultCode fill_header_for_create(const OpenAttributes& a) {
  IndexedFileState& state = file_state();
  vxkf::IndexedFileHeader& header = state.header;
  const CreationDefaults& defaults = a.defaults;
  // The default flags go only into a header not yet initialised; one prepared earlier keeps its
  // own.
  if (!(header.flags & vxkf::kFlagInitialised)) header.flags |= defaults.header_flags | vxkf::kFlagInitialised;
  header.flags &= vxkf::kCreationFlagsMask;
  header.flags &= ~(vxkf::kFlagBlockSizeRequested | vxkf::kFlagRecordsPerBlock);
  header.data_free_head = header.free_block_count = 0;
  header.first_continuation = 0;
  header.format_level = header.open_level = header.update_level = 0;
  header.min_record = static_cast<uint16_t>(*a.min_record);
  header.max_record = static_cast<uint16_t>(*a.max_record);
  if (header.record_compression == 0) header.record_compression = static_cast<uint8_t>(defaults.record_compression);
  const uint8_t* forward = open_state().forward;
  header.space_char = forward != nullptr ? forward[0x20] : 0x20;
  header.zero_digit = forward != nullptr ? forward[0x30] : 0x30;
  if (header.key_compression == 0) header.key_compression = static_cast<uint8_t>(defaults.key_compression);
  // Needs space_char from above: the padding is the collating weight of the translated space, so
  // padded keys compare in the file's own order.
  header.pad_char = state.weights != nullptr ? state.weights[header.space_char] : header.space_char;
  // Looks at the first key's last segment, the only one on which check_key_list leaves the
  // duplicates flag.
  bool prime_duplicates = false;
  for (const vxkf::KeyDescriptorEntry& entry : a.descriptors) {
    if (!(entry.flags & vxkf::kSegmentMoreFollow)) {
      prime_duplicates = entry.flags & vxkf::kSegmentDuplicates;
      break;
    }
  }
  // More descriptors than keys means that some key has several segments. Such a key, or a prime
  // key with duplicates, raises the file to level 1; otherwise it stays at 0.
  if (a.descriptors.size() > a.keys || prime_duplicates) header.format_level = header.open_level = header.update_level = 1;
  if (header.flags & kFlagHeaderInMemory) {
    if (header.update_level > 1) return kNewerLevel;
    if (FmResultCode code = compare_keys(a, state.descriptors); code != kFmOk) return code;
  } else {
    if (header.growth == 0) header.growth = static_cast<uint16_t>(defaults.growth != 0 ? defaults.growth : 8);
    header.block_count = header.record_count = header.free_block_head = header.update_opens = 0;
    header.modification = {};
    header.reserved_a = header.reserved_b = {};
    state.descriptors = a.descriptors;
    header.descriptor_count = static_cast<uint8_t>(a.descriptors.size());
  }
  bool own_tables = !state.code_set_copy.empty() || !state.collating_copy.empty();
  uint32_t minimum = 0;
  if (FmResultCode code = minimum_block_length(a, header, own_tables, minimum); code != kFmOk) return code;
  if (FmResultCode code = choose_block_length(a, header, minimum); code != kFmOk) return code;
  prepare_keys();
  return kFmOk;
}

FmResultCode compare_keys(const OpenAttributes& a, std::span<const vxkf::KeyDescriptorEntry> file) {
  uint32_t file_keys = 0;
  for (const vxkf::KeyDescriptorEntry& entry : file) file_keys += (entry.flags & vxkf::kSegmentMoreFollow) ? 0 : 1;
  if (a.keys != file_keys || a.descriptors.size() != file.size()) {
    // Differing segment totals are reported here too, even with equal key counts. The number is
    // one past the smaller key count: 2 keys against 3 give 0x5339. The comparisons below count
    // keys from 0.
    return with_key_number(kKeyCountDiffers, std::min(a.keys, file_keys) + 1);
  }
  uint32_t key = 0;
  for (size_t i = 0; i < file.size(); ++i) {
    const vxkf::KeyDescriptorEntry& mine = a.descriptors[i];
    const vxkf::KeyDescriptorEntry& theirs = file[i];
    if (mine.offset != theirs.offset) return with_key_number(kKeyOffsetDiffers, key);
    if (mine.length != theirs.length) return with_key_number(kKeyCountDiffers, key);
    if ((mine.flags ^ theirs.flags) & vxkf::kSegmentSwapPairs) return with_key_number(kKeySwapDiffers, key);
    if ((mine.flags ^ theirs.flags) & vxkf::kSegmentMoreFollow) return with_key_number(kKeySegmentsDiffer, key);
    bool last = !(theirs.flags & vxkf::kSegmentMoreFollow);
    // Only the last segment decides about duplicates, so a difference on an earlier one is no
    // conflict.
    if (last && ((mine.flags ^ theirs.flags) & vxkf::kSegmentDuplicates)) {
      return with_key_number(kKeyDuplicatesDiffer, key);
    }
    if (last) ++key;
  }
  return kFmOk;
}

FmResultCode check_existing_header(const OpenAttributes& a, bool& updates_refused) {
  const IndexedFileState& state = file_state();
  const vxkf::IndexedFileHeader& header = state.header;
  // The two levels act differently: too high an open level refuses the OPEN, while too high an
  // update level lets it go on and only reports that updates are refused.
  if (header.open_level > 1) return kNewerLevel;
  updates_refused = header.update_level > 1;
  if (header.max_record != *a.max_record) return kMaximumRecordDiffers;
  bool file_variable = header.min_record != header.max_record;
  if (a.variable() != file_variable) return kRecordFormDiffers;
  auto valid = [](uint8_t c) { return c == 1 || c == 2; };
  if (!valid(header.record_compression) || !valid(header.key_compression)) return kBadCompression;
  std::optional<uint32_t> request = a.block_bytes ? a.block_bytes : a.block_records;
  // Without a request the file's block length is taken as it is. With one, unit and number must
  // equal those at creation: a file requested with 500 bytes and raised to 1000 opens with 500,
  // not with 1000.
  if (request) {
    if (*request > kMax16) return kBadBlockLength;
    bool in_records = !a.block_bytes;
    if (!(header.flags & vxkf::kFlagBlockSizeRequested) ||
        ((header.flags & vxkf::kFlagRecordsPerBlock) != 0) != in_records || header.block_request != *request) {
      return kBlockLengthDiffers;
    }
  }
  return compare_keys(a, state.descriptors);
}

// Expects the header, descriptors and block length that fill_header_for_create leaves in memory.
FmResultCode create_indexed_file() {
  IndexedFileState& state = file_state();
  vxkf::IndexedFileHeader& header = state.header;
  header.flags &= ~(kFlagHeaderBuilt | kFlagHeaderInMemory);
  // Counted while the descriptors are still in place, so the header has room for all the keys
  // although its first write carries none.
  header.block_count = vxkf::header_block_count(static_cast<uint32_t>(state.descriptors.size()), header.block_length);
  header.free_block_head = header.free_block_count = header.data_free_head = 0;
  // First a valid header without keys, so that a file whose creation stops
  // half-way is still recognised, and refused for its missing keys.
  std::vector<vxkf::KeyDescriptorEntry> descriptors = std::move(state.descriptors);
  state.descriptors.clear();
  uint8_t count = header.descriptor_count;
  header.descriptor_count = 0;
  FmResultCode code = write_and_flush_header();
  // Put back before the result is tested, so that a failed write does not leave the state in
  // memory without its keys.
  state.descriptors = std::move(descriptors);
  header.descriptor_count = count;
  if (code != kFmOk) return code;
  if ((code = write_code_set_blocks()) != kFmOk) return code;
  if ((code = write_collating_block()) != kFmOk) return code;
  // Ends at the first number select_key does not accept. key_descriptor then means the key
  // selected, whose root is recorded only after its empty leaf has been stored.
  for (uint32_t k = 0; select_key(k); ++k) {
    uint32_t root = 0;
    if ((code = take_free_block(root)) != kFmOk) return code;
    IndexBlock leaf;
    leaf.key_number = static_cast<uint8_t>(k);
    if ((code = store_index(root, leaf)) != kFmOk) return code;
    key_descriptor().root = root;
    key_descriptor().height = 1;
  }
  // Writes the header again, now with the keys and their roots; an error return above leaves this
  // step out.
  return write_and_flush_header();
}

}  // namespace filekeeper::indexed
