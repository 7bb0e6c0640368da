// The open attributes of an indexed OPEN: checked, turned into the header
// and key descriptors of a new file, or compared with those of an existing
// one; and the creation of a new, empty indexed file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "files/manager/indexed/engine/indexed_engine.h"

namespace filekeeper::indexed {

inline constexpr FmResultCode kBadOpenFlags = 0x2194;
inline constexpr FmResultCode kBadMinimumRecord = 0x2294;
inline constexpr FmResultCode kBadMaximumRecord = 0x2394;
inline constexpr FmResultCode kBadMinimumBlock = 0x2494;
inline constexpr FmResultCode kBadBlockLength = 0x2594;
inline constexpr FmResultCode kBadKeyList = 0x4094;
inline constexpr FmResultCode kBadKeyLength = 0x5094;
inline constexpr FmResultCode kNewerLevel = 0x2398;
inline constexpr FmResultCode kBadCompression = 0x2498;
inline constexpr FmResultCode kMaximumRecordDiffers = 0x0339;
inline constexpr FmResultCode kBlockLengthDiffers = 0x0539;
inline constexpr FmResultCode kRecordFormDiffers = 0x0939;
inline constexpr FmResultCode kKeyDuplicatesDiffer = 0x3039;
inline constexpr FmResultCode kKeyOffsetDiffers = 0x4039;
inline constexpr FmResultCode kKeyCountDiffers = 0x5039;
inline constexpr FmResultCode kKeySegmentsDiffer = 0x6039;
inline constexpr FmResultCode kKeySwapDiffers = 0x7039;

// Open flags read by the indexed OPEN (parameter 22).
inline constexpr uint32_t kFlagVariableRecords = 0x400000;
inline constexpr uint32_t kFlagsRefused = 0x100041;

// Key-list flags (parameter 18, byte 1 of each 4-byte entry).
inline constexpr uint8_t kListDuplicates = 0x10;
inline constexpr uint8_t kListMoreFollow = 0x20;
inline constexpr uint8_t kListSwapPairs = 0x40;

// What a file an OPEN creates takes where its attributes do not say
// (parameters 42, 45-48; absent or 0: the values below, a block length of
// 0 meaning 512). They belong to the one OPEN that carries them: an OPEN
// of one client leaves the files other clients create as they would be.
struct CreationDefaults {
  uint32_t block_length = 0;
  uint32_t growth = 8;
  uint32_t record_compression = 2;
  uint32_t key_compression = 2;
  uint32_t header_flags = 0;
};

struct OpenAttributes {
  std::optional<uint32_t> min_record, max_record;
  std::optional<uint32_t> min_block_bytes, block_bytes, min_block_records, block_records;
  std::optional<std::span<const uint8_t>> key_list;
  Parameter code_set, collating;
  uint32_t flags = 0;
  CreationDefaults defaults;
  // Derived by check_open_attributes.
  std::vector<vxkf::KeyDescriptorEntry> descriptors;
  uint32_t keys = 0, duplicate_keys = 0, largest_key = 0, largest_extent = 0;
  bool variable() const { return (flags & kFlagVariableRecords) != 0; }
};

// A code of a key-list or key conflict with `number` (capped at 15) in the
// low nibble of its detail.
FmResultCode with_key_number(FmResultCode code, uint32_t number);

FmResultCode check_open_attributes(OpenAttributes& attributes);
// The smallest block length the attributes allow, into `length`.
FmResultCode minimum_block_length(const OpenAttributes& attributes, const vxkf::IndexedFileHeader& header,
                                  bool own_tables, uint32_t& length);
// Fills the in-memory header and descriptors of the current file for creation.
FmResultCode fill_header_for_create(const OpenAttributes& attributes);
// `updates_refused` is set for a file whose level forbids updates.
FmResultCode check_existing_header(const OpenAttributes& attributes, bool& updates_refused);
FmResultCode compare_keys(const OpenAttributes& attributes, std::span<const vxkf::KeyDescriptorEntry> file);
// Writes a new empty file: header, table blocks, one empty leaf root per key.
FmResultCode create_indexed_file();

}  // namespace filekeeper::indexed
