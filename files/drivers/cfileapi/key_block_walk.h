// The walk over the key entries of an indexed file's header, read from the
// file itself: 36-byte entries from byte 256 of block 0 and from byte 6 of
// each continuation block, whose number stands big-endian in bytes 2-5 of
// the block before. The file is not trusted, so the walk is bounded: it
// visits no block numbered above the header's block count and no more
// blocks than that count, so a chain that loops ends in a fault rather
// than running on; a block length too short for one entry after a key
// block's 6-byte prefix is refused before any block is read. The C file API and
// the file utility read key descriptions through it.
#pragma once

#include <cstdint>

namespace indexed_keys {

inline constexpr uint32_t kKeyEntryBytes = 36;
inline constexpr uint32_t kFirstKeyEntry = 256;
inline constexpr uint32_t kContinuedKeyEntry = 6;
inline constexpr uint8_t kKeyBlockType = 1;

// Flags of a key entry (byte 4).
inline constexpr uint8_t kEntryDuplicates = 0x01;
inline constexpr uint8_t kEntryMoreParts = 0x02;
inline constexpr uint8_t kEntryNational = 0x04;

inline uint32_t big_endian16(const uint8_t* p) { return uint32_t{p[0]} << 8 | p[1]; }
inline uint32_t big_endian32(const uint8_t* p) { return big_endian16(p) << 16 | big_endian16(p + 2); }

enum class KeyWalkEnd {
  kDone,             // every entry was taken
  kBlockOutOfRange,  // a block number above the count, or more blocks visited than the file has
  kReadFailed,       // the reader said no (it recorded why)
  kNotKeyBlock,      // byte 1 of a block is not 1
  kEntryRefused,     // the taker refused an entry
  kChainEnds,        // entries remain but the block names no next block
  kBlockTooShort,    // a block cannot hold its prefix and one entry
};

struct KeyBlockGeometry {
  uint32_t block_length;  // bytes of a block, and the distance between blocks
  uint32_t block_count;   // header bytes 42-45
  uint32_t entries;       // header byte 25
};

// `read(number, data)` fills `data` (block_length bytes) with block
// `number`, padding a short read with zeros, and answers whether it could;
// `take(entry)` takes one 36-byte entry and answers whether it was sound.
template <typename Read, typename Take>
KeyWalkEnd walk_key_blocks(const KeyBlockGeometry& geometry, uint8_t* data, Read&& read, Take&& take) {
  if (geometry.block_length < kContinuedKeyEntry + kKeyEntryBytes) return KeyWalkEnd::kBlockTooShort;
  uint32_t number = 0;
  uint32_t taken = 0;
  for (uint32_t visited = 0; visited <= geometry.block_count; ++visited) {
    if (number > geometry.block_count) return KeyWalkEnd::kBlockOutOfRange;
    if (!read(number, data)) return KeyWalkEnd::kReadFailed;
    if (data[1] != kKeyBlockType) return KeyWalkEnd::kNotKeyBlock;
    uint32_t at = number == 0 ? kFirstKeyEntry : kContinuedKeyEntry;
    for (; at + kKeyEntryBytes <= geometry.block_length && taken < geometry.entries; at += kKeyEntryBytes) {
      if (!take(data + at)) return KeyWalkEnd::kEntryRefused;
      ++taken;
    }
    if (taken == geometry.entries) return KeyWalkEnd::kDone;
    number = big_endian32(data + 2);
    if (number == 0) return KeyWalkEnd::kChainEnds;
  }
  return KeyWalkEnd::kBlockOutOfRange;
}

}  // namespace indexed_keys
