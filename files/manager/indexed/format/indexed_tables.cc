// Code-set and collating table blocks, and the built-in EBCDIC tables.
#include <algorithm>

#include "files/manager/byte_order.h"
#include "files/manager/indexed/format/indexed_format.h"

namespace filekeeper::vxkf {
namespace {

// Lays out code-set and collating tables as file blocks and reads them back, and supplies the
// built-in pair of EBCDIC translation tables. Every block here carries its type in byte 1, a
// big-endian link in bytes 2 to 5 and table bytes from kContinuationStart. A code-set table takes
// one block, or two joined by the link; encoder and decoder choose between the forms by the same
// length test, so they must change together. The built-in tables are computed and checked at
// compile time, apart from the block code.
constexpr uint32_t kCodeSetFixed = kCodeSetPrefix + 256;  // prefix and forward table
// A table of 287 + n bytes stays in one block only from a block length of
// n + 323 on: 36 bytes more than the table and the block's 6-byte start.
constexpr uint32_t kOneBlockMargin = 36;

// `forward` is indexed by the ASCII code and `reverse` by the EBCDIC code; each undoes the other.
struct BuiltInTables {
  std::array<uint8_t, 256> forward;
  std::array<uint8_t, 256> reverse;
};

constexpr std::array<uint8_t, 256> kAsciiToEbcdic = {
    0x00, 0x01, 0x02, 0x03, 0x37, 0x2D, 0x2E, 0x2F, 0x16, 0x05, 0x25, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x14, 0x24, 0x04, 0x15, 0x3D, 0x32, 0x26, 0x18, 0x19, 0x3F, 0x27, 0x1C, 0x1D, 0x1E, 0x1F,
    0x40, 0x4F, 0x7F, 0x7B, 0x5B, 0x6C, 0x50, 0x7D, 0x4D, 0x5D, 0x5C, 0x4E, 0x6B, 0x60, 0x4B, 0x61,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0x7A, 0x5E, 0x4C, 0x7E, 0x6E, 0x6F,
    0x7C, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6,
    0xD7, 0xD8, 0xD9, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0x4A, 0xE0, 0x5A, 0x5F, 0x6D,
    0x79, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96,
    0x97, 0x98, 0x99, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xC0, 0x6A, 0xD0, 0xA1, 0x07,
    0x06, 0x08, 0x09, 0x0A, 0x11, 0x12, 0x13, 0x17, 0x1A, 0x1B, 0x20, 0x21, 0x22, 0x23, 0x28, 0x29,
    0x2A, 0x2B, 0x2C, 0x30, 0x31, 0x33, 0x34, 0x35, 0x36, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3E, 0x41,
    0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
    0x59, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76,
    0x77, 0x78, 0x80, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
    0xA0, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8,
    0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xDA, 0xDB, 0xDC,
    0xDD, 0xDE, 0xDF, 0xE1, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};

constexpr BuiltInTables make_tables() {
  BuiltInTables tables{kAsciiToEbcdic, {}};
  // Inverts the table by swapping index and value: entry 0x41 holds 0xC1, so reverse[0xC1] becomes
  // 0x41.
  for (int i = 0; i < 256; ++i) tables.reverse[kAsciiToEbcdic[i]] = static_cast<uint8_t>(i);
  return tables;
}

constexpr BuiltInTables kTables = make_tables();

constexpr bool is_permutation_pair() {
  for (int i = 0; i < 256; ++i) {
    // If two codes shared a value, the later one would overwrite the earlier in `reverse`, and the
    // earlier would fail the first comparison.
    if (kTables.reverse[kTables.forward[i]] != i || kTables.forward[kTables.reverse[i]] != i) {
      return false;
    }
  }
  return true;
}
static_assert(is_permutation_pair(), "the EBCDIC table must be a permutation");
static_assert(sizeof(BuiltInTables) == 512, "the two tables lie back to back");

}  // namespace

const std::array<uint8_t, 256>& ascii_to_ebcdic() { return kTables.forward; }
const std::array<uint8_t, 256>& ebcdic_to_ascii() { return kTables.reverse; }

// `second_block` is used only in the two-block form. It must not be 0 there, since the decoder
// takes a zero link as no second block.
std::vector<Block> encode_code_set(std::span<const uint8_t> table, uint32_t block_length,
                                   uint32_t second_block) {
  std::vector<Block> blocks(1, Block(block_length, 0));
  blocks[0][1] = kCodeSetBlock;
  // With n = 255 the table has 542 bytes: a block length of 578 keeps it in one block, 577 splits
  // it, although 548 bytes would hold it.
  if (table.size() + kOneBlockMargin <= block_length) {
    std::copy(table.begin(), table.end(), blocks[0].begin() + kContinuationStart);
    return blocks;
  }
  // Prefix and forward table in the first block, the reverse table in the
  // second.
  put_be32(blocks[0].data() + 2, second_block);
  std::copy(table.begin(), table.begin() + kCodeSetFixed, blocks[0].begin() + kContinuationStart);
  // The zero fill leaves this block's link at 0, which the decoder demands of the last block.
  blocks.emplace_back(block_length, 0);
  blocks[1][1] = kCodeSetBlock;
  std::copy(table.begin() + kCodeSetFixed, table.end(), blocks[1].begin() + kContinuationStart);
  return blocks;
}

// On failure `table` is already overwritten: it holds zeros, or the first block's part followed by
// zeros.
FmResultCode decode_code_set(uint32_t first_block, uint8_t size, uint32_t block_length,
                             const BlockReader& read, std::vector<uint8_t>& table) {
  // `size` is one less than the reverse table's length, so 0 stands for 1 byte and 255 for 256.
  uint32_t total = kCodeSetFixed + size + 1u;
  table.assign(total, 0);
  Block block(block_length, 0);
  // The length is tested before byte 1 is looked at, because `read` is handed the whole Block and
  // could leave it shorter.
  if (!read(first_block, block) || block.size() < block_length || block[1] != kCodeSetBlock) {
    return kBadCodeSetBlock;
  }
  uint32_t link = get_be32(block.data() + 2);
  if (total + kOneBlockMargin <= block_length) {
    if (link != 0) return kBadCodeSetBlock;
    std::copy_n(block.begin() + kContinuationStart, total, table.begin());
    return kFmOk;
  }
  if (link == 0 || kCodeSetFixed + kContinuationStart > block_length) return kBadCodeSetBlock;
  std::copy_n(block.begin() + kContinuationStart, kCodeSetFixed, table.begin());
  Block second(block_length, 0);
  uint32_t rest = size + 1u;
  if (!read(link, second) || second.size() < block_length || second[1] != kCodeSetBlock ||
      get_be32(second.data() + 2) != 0 || rest + kContinuationStart > block_length) {
    return kBadCodeSetBlock;
  }
  std::copy_n(second.begin() + kContinuationStart, rest, table.begin() + kCodeSetFixed);
  return kFmOk;
}

Block encode_collating(std::span<const uint8_t> table, uint32_t block_length) {
  Block block(block_length, 0);
  block[1] = kCollatingBlock;
  // A shorter table leaves zeros behind it, and bytes past kCollatingTableSize are dropped.
  std::copy_n(table.begin(), std::min<size_t>(table.size(), kCollatingTableSize),
              block.begin() + kContinuationStart);
  return block;
}

// Unlike decode_code_set, this works on a block already read and changes `table` only on success.
FmResultCode decode_collating(std::span<const uint8_t> block, std::vector<uint8_t>& table) {
  if (block.size() < kContinuationStart + kCollatingTableSize || block[1] != kCollatingBlock ||
      get_be32(block.data() + 2) != 0) {
    return kBadCollatingBlock;
  }
  table.assign(block.begin() + kContinuationStart,
               block.begin() + kContinuationStart + kCollatingTableSize);
  return kFmOk;
}

}  // namespace filekeeper::vxkf
