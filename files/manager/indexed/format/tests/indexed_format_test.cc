/*
 * These tests pin the byte layout of the blocks of an indexed file: small cases compare encoded
 * blocks with bytes written out by hand, then decode them and change single bytes to get the
 * expected result codes. Larger cases use random entries and take the whole-block encoder as the
 * reference, so an edit in place, a splice or a recycled view must give what encoding the same
 * entries from scratch gives. Decoders that follow links between blocks get a reader over an
 * in-memory map, which stands in for the file. The random generators have fixed seeds, so a
 * failing step comes back on the next run. Nothing is shared between tests except the helper
 * functions.
 */
#include "files/manager/indexed/format/indexed_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "files/manager/byte_order.h"

namespace filekeeper::vxkf {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies the bytes, so the result stays valid when the block is changed later. Nothing checks the
// range: from + count must not pass the end of the block.
Bytes slice(const Block& block, size_t from, size_t count) {
  return Bytes(block.begin() + from, block.begin() + from + count);
}

// A reader over blocks kept in memory by number.
BlockReader reader_of(const std::map<uint32_t, Block>& blocks) {
  // The map is captured by reference, so it has to outlive the reader, and a change made to the
  // map afterwards is seen by the next read. The call with an empty temporary map works because
  // the temporary lives until that whole expression ends.
  return [&blocks](uint32_t number, Block& block) {
    auto it = blocks.find(number);
    // False is the only sign of a missing block; the output block is then left as it was. The
    // chain test relies on this when it erases block 1.
    if (it == blocks.end()) return false;
    block = it->second;
    return true;
  };
}

IndexedFileHeader sample_header(uint16_t block_length) {
  IndexedFileHeader header;
  header.format_level = 1;
  header.min_record = 10;
  header.max_record = 0x0120;
  header.record_compression = 2;
  header.key_compression = 2;
  header.block_length = header.block_spacing = block_length;
  header.block_request = 4;
  // The three parts make 0x1083. The header test expects them stored low byte first, as 83 10 00
  // 00, while the other numbers are stored high byte first.
  header.flags = 0x80 | 0x3 | 0x1000;
  header.growth = 8;
  header.block_count = 1;
  header.record_count = 0x01020304;
  header.update_opens = 1;
  // A counter is kept as four bytes with the highest first, so this one holds 0x01FF and goes into
  // the block exactly as it stands here.
  header.modification = {0, 0, 1, 0xFF};
  header.data_free_head = 7;
  header.free_block_count = 2;
  header.free_block_head = 9;
  header.reserved_a = {0x11, 0x12};
  header.reserved_b = {0x21, 0x22};
  header.code_set = 4;
  header.collating = 2;
  header.code_set_block = 3;
  return header;
}

// Entries 0, 3, 6 and so on are segments whose key continues in the next entry; the others end a
// key. The offsets step by the segment length of 4, so entry i starts at byte 4 * i, which lets a
// test recognise an entry by its offset.
std::vector<KeyDescriptorEntry> descriptors(int count) {
  std::vector<KeyDescriptorEntry> entries(count);
  for (int i = 0; i < count; ++i) {
    entries[i].offset = static_cast<uint16_t>(i * 4);
    entries[i].length = 4;
    entries[i].flags = (i % 3 == 0) ? kSegmentMoreFollow : kSegmentDuplicates;
    // Only the segment that ends a key carries the height, root and counters. The others keep
    // their defaults, and the byte checks show just offset, length and flags for them. Entry 1
    // gets root 101 and entry 8 gets root 108.
    if ((entries[i].flags & kSegmentMoreFollow) == 0) {
      entries[i].height = 2;
      entries[i].root = 100 + i;
      entries[i].update = {0, 0, 0, static_cast<uint8_t>(i)};
      entries[i].next_serial = {0, 0, 1, 0};
      entries[i].reserved = {5, 6};
    }
  }
  return entries;
}

TEST(IndexedHeaderTest, FieldsSitAtTheirBytesInTheirByteOrder) {
  auto keys = descriptors(2);
  auto blocks = encode_header(sample_header(1024), keys);
  ASSERT_EQ(blocks.size(), 1u);
  const Block& b = blocks[0];
  ASSERT_EQ(b.size(), 1024u);
  // Bytes 0 and 1 hold the block type, bytes 2 to 5 the number of the next header block (0 when
  // there is none), and the format's four letters follow at byte 6.
  EXPECT_EQ(slice(b, 0, 10), (Bytes{0, 1, 0, 0, 0, 0, 'V', 'X', 'K', 'F'}));
  // The record lengths show the byte order: the minimum 10 is 00 0A at byte 16 and the maximum
  // 0x0120 is 01 20 at byte 18. The 0x20 and 0x30 after them are the ASCII space and zero digit.
  EXPECT_EQ(slice(b, 10, 16), (Bytes{0, 1, 0, 0, 0, 0, 0, 10, 0x01, 0x20, 2, 0x20, 0x30, 2, 0x20, 2}));
  // Block length and spacing are both 1024, so 04 00 appears twice.
  EXPECT_EQ(slice(b, 26, 6), (Bytes{0x04, 0x00, 0x04, 0x00, 0, 4}));
  EXPECT_EQ(slice(b, 32, 4), (Bytes{0x83, 0x10, 0, 0}));  // the one little-endian word
  EXPECT_EQ(slice(b, 40, 6), (Bytes{0, 8, 0, 0, 0, 1}));
  // The record count 0x01020304 has four different bytes, so any swap in its order would show. The
  // number of update opens follows in two bytes, then the modification counter.
  EXPECT_EQ(slice(b, 50, 10), (Bytes{1, 2, 3, 4, 0, 1, 0, 0, 1, 0xFF}));
  EXPECT_EQ(slice(b, 64, 12), (Bytes{0, 0, 0, 7, 0, 0, 0, 2, 0, 0, 0, 9}));
  EXPECT_EQ(slice(b, 80, 8), (Bytes{0, 0, 0, 0x11, 0, 0, 0, 0x12}));
  EXPECT_EQ(slice(b, 104, 12), (Bytes{0, 4, 255, 2, 0, 0, 0, 3, 0, 0, 0, 0}));
  // First segment continues its key: only offset, length and flags.
  EXPECT_EQ(slice(b, 256, 6), (Bytes{0, 0, 0, 4, 0x02, 0}));
  // The second descriptor starts 36 bytes after the first, at 256 + 36 = 292. Its 26 bytes are
  // offset 4, length 4, the duplicates flag 0x01, height 2, root 101, the two counters, and the
  // reserved words 5 and 6.
  EXPECT_EQ(slice(b, 292, 26),
            (Bytes{0, 4, 0, 4, 0x01, 2, 0, 0, 0, 101, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 5, 0, 0, 0, 6}));
  EXPECT_EQ(b[25], 2);

  IndexedFileHeader read;
  ASSERT_EQ(decode_header(b, read), kFmOk);
  EXPECT_EQ(read.flags, 0x1083u);
  EXPECT_EQ(read.modification, (Counter{0, 0, 1, 0xFF}));
  // Encoding what was decoded must give the same bytes, which also covers the header fields that
  // are not compared one by one.
  EXPECT_EQ(encode_header(read, keys), blocks);
  std::vector<KeyDescriptorEntry> keys_read;
  // The reader has no blocks and would fail on any read, so success shows that descriptors lying
  // wholly in block 0 are taken from the block passed in.
  ASSERT_EQ(decode_descriptors(b, read, reader_of({}), keys_read), kFmOk);
  ASSERT_EQ(keys_read.size(), 2u);
  EXPECT_EQ(keys_read[1].root, 101u);
  EXPECT_EQ(keys_read[1].reserved[1], 6u);
}

TEST(IndexedHeaderTest, DescriptorsOverflowIntoContinuationBlocks) {
  auto keys = descriptors(9);
  auto blocks = encode_header(sample_header(512), keys);
  ASSERT_EQ(blocks.size(), 2u);
  // With 512-byte blocks the first holds (512 - 256) / 36 = 7 descriptors. A continuation block
  // has only a 6-byte head and holds (512 - 6) / 36 = 14. So 9 descriptors need two blocks, 7 need
  // one, and 7 + 14 + 1 = 22 need three.
  EXPECT_EQ(header_block_count(9, 512), 2u);
  EXPECT_EQ(header_block_count(7, 512), 1u);
  EXPECT_EQ(header_block_count(7 + 14 + 1, 512), 3u);
  EXPECT_EQ(slice(blocks[0], 2, 4), (Bytes{0, 0, 0, 1}));
  // The product is taken before the shift: 24 >> 8 is 0, the high byte of the offset 24, and the
  // next line checks its low byte.
  EXPECT_EQ(blocks[0][256 + 6 * 36], 6 * 4 >> 8);  // entry 7 is the last in block 0
  EXPECT_EQ(blocks[0][256 + 6 * 36 + 1], 24);
  EXPECT_EQ(slice(blocks[1], 0, 8), (Bytes{0, 1, 0, 0, 0, 0, 0, 28}));  // entry 8 at byte 6
  // The ninth descriptor starts at 6 + 36 = 42, and its offset 32 has its low byte at 43. The
  // descriptor area ends at 6 + 72 = 78, where the block is zero again.
  EXPECT_EQ(blocks[1][6 + 36 + 1], 32);
  EXPECT_EQ(blocks[1][6 + 72], 0);

  std::map<uint32_t, Block> file = {{0, blocks[0]}, {1, blocks[1]}};
  IndexedFileHeader header;
  ASSERT_EQ(decode_header(blocks[0], header), kFmOk);
  std::vector<KeyDescriptorEntry> read;
  ASSERT_EQ(decode_descriptors(blocks[0], header, reader_of(file), read), kFmOk);
  ASSERT_EQ(read.size(), 9u);
  EXPECT_EQ(read[8].offset, 32);
  EXPECT_EQ(read[8].root, 108u);

  // A broken chain: the wrong type, a link out of sequence, a link after the last.
  auto broken = [&](auto change) {
    // Working on a copy gives each change an intact chain to start from. The header was decoded
    // from the undamaged block 0, so only the walk over the links can fail.
    auto copy = file;
    change(copy);
    return decode_descriptors(copy[0], header, reader_of(copy), read);
  };
  EXPECT_EQ(broken([](auto& f) { f[1][1] = 5; }), kBadDescriptorChain);
  // Block 0 links to block 1; changing the low byte of that link to 2 skips a number. The next
  // line makes block 1, which should end the chain with 0, point on to block 3.
  EXPECT_EQ(broken([](auto& f) { f[0][5] = 2; }), kBadDescriptorChain);
  EXPECT_EQ(broken([](auto& f) { f[1][5] = 3; }), kBadDescriptorChain);
  EXPECT_EQ(broken([](auto& f) { f.erase(1); }), kBadDescriptorChain);
}

TEST(IndexedHeaderTest, OnlyHeadersOfThisFormatAreAccepted) {
  auto blocks = encode_header(sample_header(512), descriptors(1));
  IndexedFileHeader header;
  Block wrong_magic = blocks[0];
  // Byte 9 is the last of the four letters, so one differing letter is enough to refuse the block.
  // The change to byte 1 below does the same with the block type.
  wrong_magic[9] = 'G';
  Block wrong_type = blocks[0];
  wrong_type[1] = 6;
  EXPECT_EQ(decode_header(wrong_magic, header), kNotIndexedFile);
  EXPECT_EQ(decode_header(wrong_type, header), kNotIndexedFile);
  // A block of 100 bytes ends before the descriptors at byte 256, although its type and letters
  // are right.
  EXPECT_EQ(decode_header(slice(blocks[0], 0, 100), header), kNotIndexedFile);
}

TEST(IndexedHeaderTest, CountersCarryFromTheLastByte) {
  // The last byte is the lowest: 0x0000FFFF + 1 is 0x00010000, so the carry has to pass two bytes.
  // A counter of all 0xFF bytes wraps to zero without any error.
  Counter counter = {0, 0, 0xFF, 0xFF};
  increment(counter);
  EXPECT_EQ(counter, (Counter{0, 1, 0, 0}));
  counter = {0xFF, 0xFF, 0xFF, 0xFF};
  increment(counter);
  EXPECT_EQ(counter, (Counter{0, 0, 0, 0}));
}

TEST(IndexedTablesTest, CodeSetTablesTakeOneBlockOrTwo) {
  const uint8_t n = 200;
  // The table has 287 + 200 = 487 bytes. Behind a 6-byte head it ends at byte 493, well inside the
  // one-block length of 523. The sum n + 323 is worked out as int, so the 8-bit type of n does not
  // cut it.
  Bytes table(287 + n);
  // The cast wraps the values modulo 256, and a step of 7 makes neighbouring bytes differ, so a
  // piece copied one byte off would not compare equal.
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i * 7);
  // From a block length of n + 323 the table fits one block.
  auto one = encode_code_set(table, n + 323, 0);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(slice(one[0], 0, 6), (Bytes{0, 2, 0, 0, 0, 0}));
  EXPECT_EQ(slice(one[0], 6, table.size()), table);
  // One byte less in block length splits the table: 286 bytes go to the first block and n + 1 =
  // 201 to the second, 487 together. The last argument is the number the first block links to;
  // here it is 12, the key under which the map below stores the second block.
  auto two = encode_code_set(table, n + 322, 12);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(slice(two[0], 0, 6), (Bytes{0, 2, 0, 0, 0, 12}));
  EXPECT_EQ(slice(two[0], 6, 286), slice(table, 0, 286));
  EXPECT_EQ(slice(two[1], 0, 6), (Bytes{0, 2, 0, 0, 0, 0}));
  EXPECT_EQ(slice(two[1], 6, n + 1), slice(table, 286, n + 1));

  Bytes read;
  std::map<uint32_t, Block> file = {{3, one[0]}};
  ASSERT_EQ(decode_code_set(3, n, n + 323, reader_of(file), read), kFmOk);
  EXPECT_EQ(read, table);
  file = {{3, two[0]}, {12, two[1]}};
  // The decoder works out from n and the block length whether to expect one block or two, so both
  // must match those used for encoding.
  ASSERT_EQ(decode_code_set(3, n, n + 322, reader_of(file), read), kFmOk);
  EXPECT_EQ(read, table);
  // The second block must carry the code-set type 2 as well; with type 3, that of a collating
  // table, the pair is refused.
  file[12][1] = 3;
  EXPECT_EQ(decode_code_set(3, n, n + 322, reader_of(file), read), kBadCodeSetBlock);
  file = {{3, one[0]}};
  file[3][5] = 9;  // a link where the table fits one block
  EXPECT_EQ(decode_code_set(3, n, n + 323, reader_of(file), read), kBadCodeSetBlock);
}

TEST(IndexedTablesTest, CollatingTableBlock) {
  Bytes table(286);
  // The values run from 255 down to 0 and start again at 255 from index 256. Byte 6 of the block
  // is therefore 255, and the 286 table bytes end at byte 291, which leaves byte 292 zero.
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(255 - i);
  Block block = encode_collating(table, 512);
  EXPECT_EQ(slice(block, 0, 7), (Bytes{0, 3, 0, 0, 0, 0, 255}));
  EXPECT_EQ(block[292], 0);
  Bytes read;
  ASSERT_EQ(decode_collating(block, read), kFmOk);
  EXPECT_EQ(read, table);
  block[2] = 1;
  EXPECT_EQ(decode_collating(block, read), kBadCollatingBlock);
  // The link is set back to 0 before the type is changed, so the second refusal comes from the
  // type alone.
  block[2] = 0;
  block[1] = 2;
  EXPECT_EQ(decode_collating(block, read), kBadCollatingBlock);
}

TEST(IndexedTablesTest, BuiltInEbcdicTablesAreInverse) {
  const auto& to_ebcdic = ascii_to_ebcdic();
  const auto& to_ascii = ebcdic_to_ascii();
  EXPECT_EQ(to_ebcdic['A'], 0xC1);
  EXPECT_EQ(to_ebcdic[' '], 0x40);
  EXPECT_EQ(to_ebcdic['0'], 0xF0);
  // EBCDIC code pages disagree about the square brackets, so this pair fixes which variant the
  // table follows. Letters, digits and the space would not tell them apart.
  EXPECT_EQ(to_ebcdic['['], 0x4A);
  EXPECT_EQ(to_ascii[0xC1], 'A');
  EXPECT_EQ(&to_ebcdic[0] + 256, &to_ascii[0]);  // back to back, as a code-set table
  // Going through all 256 values and getting each one back also proves that no two of them share
  // an EBCDIC code. Both tables are therefore permutations, and checking one direction is enough.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(to_ascii[to_ebcdic[i]], i);
}

TEST(IndexBlockTest, LeafWithDuplicatesAndFrontCompression) {
  // The fields are the key length, whether keys may have duplicates, whether keys are
  // front-compressed, and the pad byte. Duplicates add a 4-byte serial to an entry, and
  // compression adds a shared count and a stored count.
  IndexLayout layout{6, true, true, ' '};
  IndexBlock leaf;
  leaf.key_number = 1;
  leaf.next = 0x0A0B;
  leaf.entries = {
      {0x10, 1, 1, {'A', 'B', ' ', ' ', ' ', ' '}},
      {0x10, 2, 2, {'A', 'B', ' ', ' ', 'Z', ' '}},  // shares "AB  " with the entry before
      {0x11, 3, 3, {'A', 'C', ' ', ' ', ' ', ' '}},
  };
  Block block;
  ASSERT_EQ(encode_index_block(leaf, layout, 64, block), kFmOk);
  // The 10-byte head holds the key number, the type 5, the next block in four bytes, the used
  // length in two and the level in the last byte. The used length stays 0 here until the entries
  // have been joined.
  Bytes expected = {1, 5, 0, 0, 0x0A, 0x0B, 0, 0, 0, 0};
  // Entry 1 stores its trailing pads because entry 2 shares them.
  Bytes e1 = {0, 0, 0, 0x10, 1, 0, 0, 0, 1, 0, 4, 'A', 'B', ' ', ' '};
  // Four bytes are shared with the entry before, one byte is stored, and the trailing pad is
  // dropped because the decoder fills the key up to 6 bytes again. The third entry shares only its
  // A.
  Bytes e2 = {0, 0, 0, 0x10, 2, 0, 0, 0, 2, 4, 1, 'Z'};
  Bytes e3 = {0, 0, 0, 0x11, 3, 0, 0, 0, 3, 1, 1, 'C'};
  for (const Bytes* e : {&e1, &e2, &e3}) expected.insert(expected.end(), e->begin(), e->end());
  // The used length counts the head too: 10 + 15 + 12 + 12 = 49. One byte can hold it, so the high
  // byte at 6 stays zero.
  expected[7] = static_cast<uint8_t>(expected.size());
  EXPECT_EQ(slice(block, 0, expected.size()), expected);

  IndexBlock read;
  ASSERT_EQ(decode_index_block(block, layout, read), kFmOk);
  ASSERT_EQ(read.entries.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(read.entries[i].key, leaf.entries[i].key);
    EXPECT_EQ(read.entries[i].slot, leaf.entries[i].slot);
    EXPECT_EQ(read.entries[i].serial, leaf.entries[i].serial);
  }
  EXPECT_EQ(read.next, 0x0A0Bu);
  // A shared count above the key length, and an entry passing the used length.
  Block damaged = block;
  // The second entry starts at 10 + 15 = 25. Its block number, slot and serial take 9 bytes, so
  // the shared count is at byte 34, and 7 is more than the key length of 6.
  damaged[10 + 15 + 9] = 7;
  EXPECT_EQ(decode_index_block(damaged, layout, read), kIndexKeyTooLong);
  damaged = block;
  // With 48 bytes used instead of 49, the last entry ends one byte past the used length.
  damaged[7] -= 1;
  EXPECT_EQ(decode_index_block(damaged, layout, read), kIndexEntryPastEnd);
  // The 49 bytes do not go into a block of 40, so the encoder refuses it.
  EXPECT_EQ(encode_index_block(leaf, layout, 40, block), kIndexEntryDoesNotFit);
}

TEST(IndexBlockTest, UpperLevelWithFullKeysEndsWithTheHighKey) {
  // Above the leaves an entry has no slot, and without duplicates or compression it is just a
  // 4-byte block number and the whole key: 7 bytes each, so 10 + 14 = 24 are used.
  IndexLayout layout{3, false, false, ' '};
  IndexBlock node;
  node.level = 1;
  node.entries = {{0x22, 0, 0, {'K', 'E', 'Y'}}, {0x23, 0, 0, {0xFF, 0xFF, 0xFF}}};
  Block block;
  ASSERT_EQ(encode_index_block(node, layout, 32, block), kFmOk);
  EXPECT_EQ(slice(block, 0, 24), (Bytes{0, 5, 0, 0, 0, 0, 0, 24, 0, 1, 0, 0, 0, 0x22, 'K', 'E', 'Y',
                                        0, 0, 0, 0x23, 0xFF, 0xFF, 0xFF}));
  IndexBlock read;
  ASSERT_EQ(decode_index_block(block, layout, read), kFmOk);
  EXPECT_EQ(read.level, 1);
  EXPECT_EQ(read.entries[1].block, 0x23u);
  EXPECT_EQ(read.entries[1].key, (Bytes{0xFF, 0xFF, 0xFF}));
}

// Whether two views hold the same entries at the same places.
bool same_views(const IndexView& a, const IndexView& b) {
  // The `canonical` flag and the link to the next block are not compared, so a test that cares
  // about them has to check them itself.
  return a.count == b.count && a.used == b.used && a.keys == b.keys && a.offsets == b.offsets &&
         a.blocks == b.blocks && a.slots == b.slots && a.serials == b.serials;
}

// Keys drawn from few letters and pad bytes, so that entries share
// prefixes and trailing pads as real keys do.
Bytes random_key(std::mt19937& random, uint8_t length) {
  // The modulo by 6 keeps the string's closing zero byte out of the draw. A and the space are
  // twice as likely as B and C. Other letters, such as the Z used further down, never occur in
  // these keys.
  static const char letters[] = "AAB  C";
  Bytes key(length);
  for (uint8_t& byte : key) byte = static_cast<uint8_t>(letters[random() % 6]);
  return key;
}

TEST(IndexBlockTest, ChangesInPlaceWriteWhatTheEncoderWrites) {
  std::mt19937 random(11);
  for (IndexLayout layout : {IndexLayout{5, true, true, ' '}, IndexLayout{5, false, true, ' '},
                             IndexLayout{4, true, false, ' '}}) {
    for (uint8_t level : {uint8_t{0}, uint8_t{1}}) {
      IndexBlock index;
      index.key_number = 2;
      index.level = level;
      index.next = 77;
      Block bytes;
      // The start is a block without entries, so the first insertion into an empty block and a
      // removal down to nothing go through the same code as the rest.
      ASSERT_EQ(encode_index_block(index, layout, 512, bytes), kFmOk);
      IndexView view;
      ASSERT_EQ(decode_index_view(bytes, layout, view), kFmOk);
      ASSERT_TRUE(view.canonical);
      for (uint32_t step = 0; step < 400; ++step) {
        auto& entries = index.entries;
        // The place is random and has nothing to do with the key, so the list is usually not in
        // key order. The edits and the encoder depend only on which entries are neighbours.
        uint32_t position = static_cast<uint32_t>(random() % (entries.size() + 1));
        Bytes widest(layout.key_length, 'Z');  // stores every byte
        // A key of Z shares nothing with its neighbours and has no pad to drop. When even it would
        // push the used length above 480 of the 512 bytes, the step removes an entry instead,
        // which leaves some room for the re-keying below.
        bool remove = !entries.empty() && (random() % 3 == 0 || used_after_insert(view, position, widest) > 480);
        if (remove) {
          // An insertion may go one place past the last entry, a removal may not, so the position
          // is pulled back to the last entry.
          position = std::min<uint32_t>(position, static_cast<uint32_t>(entries.size() - 1));
          // The size is predicted from the unchanged view and compared with the view's used length
          // after the edit. Callers can thus decide whether a change fits before they touch any
          // bytes.
          uint32_t used = used_after_remove(view, position);
          remove_in_place(bytes, view, position);
          entries.erase(entries.begin() + position);
          EXPECT_EQ(used, view.used);
        } else {
          IndexEntry entry{static_cast<uint32_t>(random() % 1000), static_cast<uint8_t>(level == 0 ? step : 0),
                           static_cast<uint32_t>(step), random_key(random, layout.key_length)};
          // An insertion also changes the entry after it, whose shared count now refers to the new
          // key, and perhaps the trailing pads of the entry before. The prediction has to cover
          // all of these.
          uint32_t used = used_after_insert(view, position, entry.key);
          insert_in_place(bytes, view, position, entry.block, entry.slot, entry.serial, entry.key);
          entries.insert(entries.begin() + position, entry);
          EXPECT_EQ(used, view.used);
        }
        if (!entries.empty() && step % 7 == 3) {  // a separator re-keyed
          uint32_t at = static_cast<uint32_t>(random() % entries.size());
          Bytes key = random_key(random, layout.key_length);
          uint32_t used = used_after_replace(view, at, step * 3, key);
          // A new key may share less than the old one and make the block longer. If it does not
          // fit, neither the bytes nor the list is changed, and the two stay in step.
          if (used <= 512) {
            replace_in_place(bytes, view, at, step * 3, key);
            entries[at].key = key;
            entries[at].serial = step * 3;
            EXPECT_EQ(used, view.used);
          }
        }
        if (entries.size() > 2 && step % 11 == 6) {  // a run given to a neighbour: at the front, the end or inside
          auto size = static_cast<uint32_t>(entries.size());
          // The list has at least three entries here, so size / 2 is not zero and the modulo is
          // valid. With five entries the run is one or two long, and at least half of the list
          // always stays.
          uint32_t count = 1 + static_cast<uint32_t>(random() % (size / 2));
          uint32_t where = static_cast<uint32_t>(random() % 3);
          uint32_t first = where == 0 ? 0 : where == 1 ? size - count : static_cast<uint32_t>(random() % (size - count + 1));
          remove_run_in_place(bytes, view, first, count);
          entries.erase(entries.begin() + first, entries.begin() + first + count);
        }
        if (!entries.empty() && step % 5 == 0) {
          uint32_t at = static_cast<uint32_t>(random() % entries.size());
          entries[at].block = step;
          if (level == 0) entries[at].slot = 9;
          // Only the block number and the slot change. They have a fixed width, so no other byte
          // moves; on upper levels there is no slot, and 0 is passed.
          repoint_in_place(bytes, view, at, step, level == 0 ? 9 : 0);
        }
        Block expected;
        IndexView encoded;
        // The whole block is encoded again after each step, so an error shows at the step that
        // made it. The view kept up by the edits and the one the encoder hands out must both equal
        // a view decoded from the bytes.
        ASSERT_EQ(encode_index_block(index, layout, 512, expected, &encoded), kFmOk);
        ASSERT_EQ(bytes, expected) << "step " << step;
        IndexView fresh;
        ASSERT_EQ(decode_index_view(bytes, layout, fresh), kFmOk);
        ASSERT_TRUE(fresh.canonical);
        for (const IndexView* other : {&view, &encoded}) {
          ASSERT_EQ(other->keys, fresh.keys);
          ASSERT_EQ(other->offsets, fresh.offsets);
          ASSERT_EQ(other->blocks, fresh.blocks);
          ASSERT_EQ(other->slots, fresh.slots);
          ASSERT_EQ(other->serials, fresh.serials);
          ASSERT_EQ(other->used, fresh.used);
        }
      }
    }
  }
}

TEST(IndexBlockTest, APlannedInsertionMadeAfterAnotherStillWritesWhatTheEncoderWrites) {
  IndexLayout layout{4, true, true, ' '};
  IndexBlock index{2, 0, 0, {{1, 1, 1, {'A', 'B', ' ', ' '}}, {2, 2, 2, {'A', 'C', ' ', ' '}}}};
  Block bytes;
  ASSERT_EQ(encode_index_block(index, layout, 256, bytes), kFmOk);
  IndexView view;
  ASSERT_EQ(decode_index_view(bytes, layout, view), kFmOk);
  IndexEntry planned{3, 3, 3, {'A', 'C', 'D', ' '}}, first{4, 4, 4, {'A', 'A', ' ', ' '}};
  IndexWindow window;
  // Planning works out the bytes around the new entry and the resulting used length while the
  // block stays as it is. The window holds that work for insert_planned.
  uint32_t used = plan_insert(view, 2, planned.block, planned.slot, planned.serial, planned.key, window);
  // The plan is first carried out on copies, which leaves the block and the view unchanged for the
  // second use of the same window.
  Block planned_only = bytes;
  IndexView planned_view = view;
  insert_planned(planned_only, planned_view, 2, planned.block, planned.slot, planned.serial, planned.key, window);
  EXPECT_EQ(planned_view.used, used);
  // The view changes before the planned insertion is made: its place moves.
  insert_in_place(bytes, view, 0, first.block, first.slot, first.serial, first.key);
  // The new first entry moves the planned place from 2 to 3. The window still holds because the
  // planned entry's own neighbour is unchanged: it follows the key AC as before, shares those two
  // bytes and stores only D.
  insert_planned(bytes, view, 3, planned.block, planned.slot, planned.serial, planned.key, window);
  index.entries.insert(index.entries.begin(), first);
  index.entries.push_back(planned);
  Block expected;
  ASSERT_EQ(encode_index_block(index, layout, 256, expected), kFmOk);
  EXPECT_EQ(bytes, expected);
}

TEST(IndexBlockTest, RangeSizesAgreeWithTheEncoder) {
  std::mt19937 random(5);
  for (IndexLayout layout : {IndexLayout{6, true, true, ' '}, IndexLayout{3, false, false, ' '}}) {
    std::vector<IndexEntry> entries;
    for (uint32_t i = 0; i < 40; ++i) entries.push_back({i, 1, i, random_key(random, layout.key_length)});
    // The sizes are prepared once for the list and then asked for any range. The first entry of a
    // range has nothing before it to share with, so its stored length differs from the one it has
    // inside the full list.
    IndexRangeSizes sizes(entries, layout, 0);
    for (size_t first = 0; first <= entries.size(); ++first) {
      // Starting with last equal to first includes the empty range at every position, the one
      // behind the last entry too.
      for (size_t last = first; last <= entries.size(); ++last) {
        ASSERT_EQ(sizes.size(first, last),
                  index_range_size(std::span(entries).subspan(first, last - first), layout, 0))
            << first << ".." << last;
      }
    }
  }
}

// Entries moved between two neighbouring blocks, with one new entry, put
// together from the blocks' bytes: every block cut from the joined list is
// the encoder's block of the same entries, byte for byte, with the view the
// decoder reads from it.
TEST(IndexBlockTest, SplicedBlocksAreTheEncodersBlocks) {
  struct Case {
    const char* name;
    IndexLayout layout;
    uint8_t level;
    // The new entry's place is counted within the leaf's part: 0 puts it before the leaf's
    // entries, leaf_count after them.
    uint32_t leaf_count, neighbour_count, position;
    bool neighbour_right;
  };
  // Keys from few letters share prefixes and trailing pads, so the stored
  // parts change at every seam; with duplicates, equal keys differ by serial.
  const Case cases[] = {
      {"compressed duplicates, new first, neighbour right", {5, true, true, ' '}, 0, 12, 9, 0, true},
      {"compressed duplicates, new last, neighbour left", {5, true, true, ' '}, 0, 12, 9, 12, false},
      {"compressed, new inside, neighbour right", {6, false, true, ' '}, 0, 15, 7, 6, true},
      {"compressed, upper level, neighbour left", {4, false, true, ' '}, 1, 9, 14, 4, false},
      {"compressed, single entries", {4, true, true, ' '}, 0, 1, 1, 1, true},
      {"full keys with duplicates", {4, true, false, ' '}, 0, 10, 10, 3, false},
      {"full keys, upper level", {3, false, false, ' '}, 1, 8, 5, 8, true},
  };
  std::mt19937 random(23);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The joined list in key order; the new entry comes out of the leaf's part.
    uint32_t total = c.leaf_count + 1 + c.neighbour_count;
    std::vector<IndexEntry> all;
    for (uint32_t i = 0; i < total; ++i) {
      Bytes key = random_key(random, c.layout.key_length);
      if (i % 5 == 2 && !all.empty()) key = all.back().key;  // a run of equal keys
      // The block numbers 1000 + i are all different, so two entries with equal keys can still be
      // told apart when one of them ends up in the wrong place.
      all.push_back({1000 + i, static_cast<uint8_t>(c.level == 0 ? i + 1 : 0), c.layout.duplicates ? i : 0, key});
    }
    std::sort(all.begin(), all.end(), [](const IndexEntry& a, const IndexEntry& b) {
      return a.key != b.key ? a.key < b.key : a.serial < b.serial;
    });
    // With the neighbour on the left the leaf's part begins after it. In the second case that is
    // at 9, the new entry at place 12 is number 9 + 12 = 21, and it is the last of 22 entries.
    uint32_t leaf_start = c.neighbour_right ? 0 : c.neighbour_count;
    uint32_t neighbour_start = c.neighbour_right ? c.leaf_count + 1 : 0;
    auto block_of = [&](uint32_t first, uint32_t count, std::initializer_list<uint32_t> skip) {
      IndexBlock block;
      block.key_number = 3;
      block.level = c.level;
      for (uint32_t i = first; i < first + count; ++i) {
        // The range counts the skipped entry too, so the leaf is asked for with leaf_count + 1 and
        // comes out with leaf_count entries.
        if (std::find(skip.begin(), skip.end(), i) == skip.end()) block.entries.push_back(all[i]);
      }
      return block;
    };
    uint32_t added = leaf_start + c.position;
    IndexBlock leaf = block_of(leaf_start, c.leaf_count + 1, {added});
    IndexBlock neighbour = block_of(neighbour_start, c.neighbour_count, {});
    Block leaf_bytes, neighbour_bytes;
    ASSERT_EQ(encode_index_block(leaf, c.layout, 4096, leaf_bytes), kFmOk);
    ASSERT_EQ(encode_index_block(neighbour, c.layout, 4096, neighbour_bytes), kFmOk);
    IndexView leaf_view, neighbour_view;
    ASSERT_EQ(decode_index_view(leaf_bytes, c.layout, leaf_view), kFmOk);
    ASSERT_EQ(decode_index_view(neighbour_bytes, c.layout, neighbour_view), kFmOk);

    IndexSplice splice(c.layout, c.level);
    if (!c.neighbour_right) splice.add_run(neighbour_view, neighbour_bytes, 0, neighbour_view.count);
    // Parts must be added in the order of the joined list. The leaf is cut in two around the new
    // entry, and at place 0 or leaf_count one of the two runs is empty, which is allowed.
    splice.add_run(leaf_view, leaf_bytes, 0, c.position);
    splice.add_entry(all[added].block, all[added].slot, all[added].serial, all[added].key);
    splice.add_run(leaf_view, leaf_bytes, c.position, leaf_view.count);
    if (c.neighbour_right) splice.add_run(neighbour_view, neighbour_bytes, 0, neighbour_view.count);
    ASSERT_EQ(splice.count(), total);

    for (uint32_t first = 0; first <= total; ++first) {
      // All stretches are tried, so cuts fall inside the runs, at the seams and on both sides of
      // the new entry. The first entry after a cut must store the bytes it used to share.
      for (uint32_t last = first; last <= total; ++last) {
        auto run = std::span(all).subspan(first, last - first);
        ASSERT_EQ(splice.size(first, last), index_range_size(run, c.layout, c.level)) << first << ".." << last;
        // An empty stretch has a size, but no last key to look at, and no block is made from it.
        if (first == last) continue;
        auto key = splice.key(last - 1);
        ASSERT_EQ(Bytes(key.begin(), key.end()), all[last - 1].key);
        ASSERT_EQ(splice.serial(last - 1), all[last - 1].serial);
        // The values are the key number 3, the next block 77 and the level; the same three are
        // passed to the splice, so the heads of the two blocks must agree as well.
        IndexBlock expected_block{3, 77, c.level, {run.begin(), run.end()}};
        Block expected, made;
        ASSERT_EQ(encode_index_block(expected_block, c.layout, 512, expected), kFmOk);
        IndexView view;
        ASSERT_EQ(splice.encode(first, last, 3, 77, 512, made, view), kFmOk);
        ASSERT_EQ(made, expected) << first << ".." << last;
        IndexView fresh;
        ASSERT_EQ(decode_index_view(made, c.layout, fresh), kFmOk);
        ASSERT_TRUE(fresh.canonical);
        ASSERT_TRUE(same_views(view, fresh));
        ASSERT_TRUE(view.canonical);
      }
    }
    // A left neighbour takes the stretch from its end on where it lies: the
    // encoder's block of its entries and the stretch, with the view read
    // from it; a stretch too long for the block leaves it as it was.
    if (!c.neighbour_right) {
      // The loop starts with an empty stretch, which must leave the block as it was, and ends with
      // all of the leaf's entries taken over.
      for (uint32_t keep = c.neighbour_count; keep <= total; ++keep) {
        Block bytes = neighbour_bytes;
        IndexView view = neighbour_view;
        ASSERT_TRUE(splice.append_in_place(bytes, view, c.neighbour_count, keep)) << keep;
        Block expected;
        ASSERT_EQ(encode_index_block({3, 0, c.level, {all.begin(), all.begin() + keep}}, c.layout, 4096, expected),
                  kFmOk);
        ASSERT_EQ(bytes, expected) << keep;
        IndexView fresh;
        ASSERT_EQ(decode_index_view(bytes, c.layout, fresh), kFmOk);
        ASSERT_TRUE(same_views(view, fresh)) << keep;
        ASSERT_TRUE(view.canonical);
      }
      Block small = neighbour_bytes;
      // The block is cut to one byte less than the joined entries need. The call has to find this
      // out before it writes, since the next lines expect bytes and view unchanged.
      small.resize(splice.size(0, total) - 1);
      IndexView view = neighbour_view;
      EXPECT_FALSE(splice.append_in_place(small, view, c.neighbour_count, total));
      EXPECT_TRUE(std::equal(small.begin(), small.end(), neighbour_bytes.begin()));
      EXPECT_TRUE(same_views(view, neighbour_view));
    }
    // A block made before its right neighbour's number is known gets it later.
    Block made, expected;
    IndexView view;
    ASSERT_EQ(splice.encode(0, total, 3, 0, 4096, made, view), kFmOk);
    // Only the link changes, and it changes in the block and in the view together, so the result
    // equals a block encoded with 88 from the start.
    set_index_next(made, view, 88);
    ASSERT_EQ(encode_index_block({3, 88, c.level, all}, c.layout, 4096, expected), kFmOk);
    EXPECT_EQ(made, expected);
    EXPECT_EQ(view.next, 88u);
    // A stretch that does not fit is refused.
    EXPECT_EQ(splice.encode(0, total, 3, 0, splice.size(0, total) - 1, made, view), kIndexEntryDoesNotFit);
  }
}

TEST(IndexBlockTest, BytesNotInTheEncodersFormAreNotCanonical) {
  IndexLayout layout{4, false, true, ' '};
  IndexBlock leaf;
  // The first entry takes 5 + 2 + 2 = 9 bytes and the second, which shares the A, 5 + 2 + 1 = 8.
  // With the head that makes 27 bytes used, so byte 60 belongs to no entry.
  leaf.entries = {{1, 1, 0, {'A', 'B', ' ', ' '}}, {1, 2, 0, {'A', 'C', ' ', ' '}}};
  Block bytes;
  ASSERT_EQ(encode_index_block(leaf, layout, 64, bytes), kFmOk);
  IndexView view;
  ASSERT_EQ(decode_index_view(bytes, layout, view), kFmOk);
  EXPECT_TRUE(view.canonical);
  Block dirty = bytes;
  dirty[60] = 1;  // past the used length
  // Such a block still decodes without error; only the flag tells that an edit in place could not
  // be expected to match the encoder's bytes.
  ASSERT_EQ(decode_index_view(dirty, layout, view), kFmOk);
  EXPECT_FALSE(view.canonical);
  // The first entry stores its trailing pads although no entry shares them.
  IndexBlock padded = leaf;
  Block longer = bytes;
  // Entry 1: pointer 5 bytes, shared 0, stored 2 -> stored 4 with the pads.
  longer.insert(longer.begin() + 10 + 7 + 2, {' ', ' '});
  // The two inserted pads push everything behind them along, so the block is cut back to 64 bytes.
  // The stored count at byte 16 then goes from 2 to 4 and the used length from 27 to 29.
  longer.resize(64);
  longer[10 + 6] = 4;
  longer[7] = static_cast<uint8_t>(longer[7] + 2);
  ASSERT_EQ(decode_index_block(longer, layout, padded), kFmOk);
  EXPECT_EQ(padded.entries[1].key, leaf.entries[1].key);
  ASSERT_EQ(decode_index_view(longer, layout, view), kFmOk);
  EXPECT_FALSE(view.canonical);
}

// A view decoded again into the arrays of an earlier decoding (as the pool
// recycles them, without clearing, for blocks of any key) reads what a fresh
// one reads: nothing of the earlier entries shows through, trusted or
// checked. The earlier block is of a key with duplicates, so its serials
// are not zero.
TEST(IndexBlockTest, ARecycledViewReadsWhatAFreshOneReads) {
  std::mt19937 random(11);
  auto leaf = [&](const IndexLayout& layout, uint32_t count) {
    IndexBlock index;
    index.key_number = 1;
    for (uint32_t i = 0; i < count; ++i) {
      index.entries.push_back({static_cast<uint32_t>(random() % 100000), static_cast<uint8_t>(random() % 200),
                               layout.duplicates ? static_cast<uint32_t>(1 + random() % 1000) : 0,
                               random_key(random, layout.key_length)});
    }
    std::sort(index.entries.begin(), index.entries.end(), [](const IndexEntry& a, const IndexEntry& b) {
      return std::tie(a.key, a.serial) < std::tie(b.key, b.serial);
    });
    Block bytes;
    EXPECT_EQ(encode_index_block(index, layout, 2048, bytes), kFmOk);
    return bytes;
  };
  IndexLayout earlier{20, true, true, 0};
  // The earlier block has more entries than the later ones: 60 against 25. Even with all bytes
  // stored, an entry takes at most 9 + 2 + 20 = 31 bytes, so 10 + 60 * 31 = 1870 fits in 2048.
  Block first = leaf(earlier, 60);
  for (IndexLayout layout : {IndexLayout{8, false, true, ' '}, IndexLayout{12, true, true, 0}, IndexLayout{20, false, true, ' '}}) {
    Block second = leaf(layout, 25);
    for (bool trusted : {false, true}) {
      IndexView recycled, fresh;
      ASSERT_EQ(decode_index_view(first, earlier, recycled, trusted), kFmOk);
      // The view is not reset between the two calls, so the second one has to overwrite or shorten
      // all that the first left behind.
      ASSERT_EQ(decode_index_view(second, layout, recycled, trusted), kFmOk);
      ASSERT_EQ(decode_index_view(second, layout, fresh, trusted), kFmOk);
      EXPECT_TRUE(same_views(recycled, fresh));
      EXPECT_EQ(recycled.keys.size(), fresh.keys.size());
    }
  }
}

// The view reads the entries the block decoder reads, and answers its
// codes for damaged bytes; a shared count one short of the common prefix
// (the same key, one byte more stored) is not the encoder's form.
TEST(IndexBlockTest, ViewsReadWhatTheDecoderReads) {
  std::mt19937 random(5);
  for (IndexLayout layout : {IndexLayout{8, false, true, ' '}, IndexLayout{16, false, true, 0}, IndexLayout{5, true, true, ' '},
                             IndexLayout{20, false, true, 0}, IndexLayout{4, false, false, ' '}}) {
    for (uint8_t level : {uint8_t{0}, uint8_t{1}}) {
      IndexBlock index;
      index.level = level;
      index.key_number = 3;
      for (uint32_t i = 0; i < 40; ++i) {
        index.entries.push_back({static_cast<uint32_t>(random() % 1000), static_cast<uint8_t>(level == 0 ? random() % 200 : 0),
                                 layout.duplicates ? i : 0, random_key(random, layout.key_length)});
      }
      std::sort(index.entries.begin(), index.entries.end(), [](const IndexEntry& a, const IndexEntry& b) {
        return std::tie(a.key, a.serial) < std::tie(b.key, b.serial);
      });
      Block bytes;
      ASSERT_EQ(encode_index_block(index, layout, 1024, bytes), kFmOk);
      // The view is returned so that the caller can look at its `canonical` flag, which is
      // expected to differ between blocks that hold the same entries.
      auto same_entries = [&](const Block& block, FmResultCode expected_code) {
        IndexBlock decoded;
        IndexView view;
        FmResultCode code = decode_index_block(block, layout, decoded);
        EXPECT_EQ(code, expected_code);
        EXPECT_EQ(decode_index_view(block, layout, view), code);
        // Bytes taken for the encoder's form answer the same codes and entries.
        IndexView trusted;
        EXPECT_EQ(decode_index_view(block, layout, trusted, true), code);
        EXPECT_EQ(trusted.count, view.count);
        // After an error only the codes and the counts are compared; the entries read up to that
        // point are not looked at.
        if (code != kFmOk) return view;
        // Only the bytes of the counted keys are compared, so the key array may be longer than the
        // entries need.
        EXPECT_TRUE(std::equal(trusted.keys.begin(), trusted.keys.begin() + view.count * layout.key_length,
                               view.keys.begin()));
        EXPECT_EQ(view.count, decoded.entries.size());
        for (uint32_t i = 0; i < view.count && i < decoded.entries.size(); ++i) {
          const IndexEntry& entry = decoded.entries[i];
          EXPECT_EQ(Bytes(view.key(i).begin(), view.key(i).end()), entry.key);
          EXPECT_EQ(view.blocks[i], entry.block);
          EXPECT_EQ(view.slots[i], entry.slot);
          EXPECT_EQ(view.serials[i], entry.serial);
        }
        return view;
      };
      IndexView view = same_entries(bytes, kFmOk);
      ASSERT_TRUE(view.canonical);
      // Bytes known to be in the encoder's form read the same without the check.
      IndexView trusted;
      ASSERT_EQ(decode_index_view(bytes, layout, trusted, true), kFmOk);
      EXPECT_TRUE(trusted.canonical);
      EXPECT_TRUE(same_views(trusted, view));
      // The same entries filling a block to its last byte.
      Block full;
      // With the block exactly as long as its used bytes, the last entry ends at the block's end
      // and nothing lies behind it to read.
      ASSERT_EQ(encode_index_block(index, layout, view.used, full), kFmOk);
      IndexView full_view, full_trusted;
      ASSERT_EQ(decode_index_view(full, layout, full_view), kFmOk);
      ASSERT_EQ(decode_index_view(full, layout, full_trusted, true), kFmOk);
      EXPECT_TRUE(same_views(full_trusted, full_view));
      if (!layout.front_compressed) continue;
      // This is the distance from an entry's start to its shared count: 4 bytes of block number,
      // one more for the slot in a leaf, and 4 for the serial with duplicates. A leaf entry with
      // duplicates has it at 9.
      uint32_t pointer = (level == 0 ? 5 : 4) + (layout.duplicates ? 4 : 0);
      // The first entry that shares bytes gives one of them up.
      uint32_t i = 1;
      while (i < view.count && bytes[view.offsets[i] + pointer] == 0) ++i;
      // Without an entry that shares bytes the changes below would have nothing to work on, so the
      // test stops here instead of reading past the offsets.
      ASSERT_LT(i, view.count);
      Block longer = bytes;
      uint32_t at = view.offsets[i] + pointer;
      uint8_t shared = longer[at];
      // The byte given up is the last shared one, and it goes in front of the stored bytes. With 3
      // shared and 2 stored, the entry becomes 2 shared and 3 stored, and the key is the same.
      longer.insert(longer.begin() + at + 2, view.key(i)[shared - 1]);
      longer.resize(bytes.size());
      longer[at] = static_cast<uint8_t>(shared - 1);
      ++longer[at + 1];
      // The used length may be above 255 here, so it is read and written as two bytes, which lets
      // a carry through.
      put_be16(longer.data() + 6, static_cast<uint16_t>(get_be16(longer.data() + 6) + 1));
      EXPECT_FALSE(same_entries(longer, kFmOk).canonical);
      Block damaged = bytes;
      damaged[at] = static_cast<uint8_t>(layout.key_length + 1);
      same_entries(damaged, kIndexKeyTooLong);
      damaged = bytes;
      // The used length now ends right behind the shared count, so the stored count of this entry
      // is already outside.
      put_be16(damaged.data() + 6, static_cast<uint16_t>(view.offsets[i] + pointer + 1));
      same_entries(damaged, kIndexEntryPastEnd);
    }
  }
}

TEST(DataBlockTest, RecordEntriesCarryTheirSlotSerialsAndStoredBytes) {
  DataBlock data;
  data.on_free_chain = true;
  data.next = 0x33;
  // Two serials make the fixed part of an entry 2 + 8 + 2 = 12 bytes. The entries take 14 and 12
  // bytes, and with the 8-byte head that gives the used length of 34. An entry may have no stored
  // bytes at all.
  data.entries = {{1, {0x0102, 7}, {'a', 'b'}}, {3, {9, 8}, {}}};
  Block block;
  ASSERT_EQ(encode_data_block(data, 48, block), kFmOk);
  EXPECT_EQ(slice(block, 0, 34), (Bytes{0, 7, 0, 0, 0, 0x33, 0, 34,
                                        0, 1, 0, 0, 1, 2, 0, 0, 0, 7, 0, 2, 'a', 'b',
                                        0, 3, 0, 0, 0, 9, 0, 0, 0, 8, 0, 0}));
  DataBlock read;
  // The block does not say how many serials its entries have, so the caller must pass the number
  // used for encoding.
  ASSERT_EQ(decode_data_block(block, 2, read), kFmOk);
  EXPECT_TRUE(read.on_free_chain);
  ASSERT_EQ(read.entries.size(), 2u);
  EXPECT_EQ(read.entries[0].serials, (std::vector<uint32_t>{0x0102, 7}));
  EXPECT_EQ(read.entries[0].stored, (Bytes{'a', 'b'}));
  EXPECT_EQ(read.entries[1].slot, 3);
  // The lock number is the block number moved up by eight bits, with the slot in the lowest byte.
  EXPECT_EQ(record_lock_number(0x33, 3), 0x3303u);
  // Byte 19 is the low byte of the first entry's stored length. With 40 the entry would end at 8 +
  // 12 + 40 = 60, past the 34 bytes used.
  block[19] = 40;  // stored length past the used length
  EXPECT_EQ(decode_data_block(block, 2, read), kDataEntryPastEnd);

  Block free_block = encode_free_block(0x0405, 16);
  // A free block has type 8 and the number of the next free block; from byte 6 on it is filled
  // with 0xFF. The last check below shows that a data block is not taken for one.
  EXPECT_EQ(free_block, (Bytes{0, 8, 0, 0, 4, 5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  uint32_t next = 0;
  ASSERT_EQ(decode_free_block(free_block, next), kFmOk);
  EXPECT_EQ(next, 0x0405u);
  EXPECT_EQ(decode_free_block(block, next), kBadFreeBlock);
}

TEST(DataBlockTest, RecordsAddedInPlaceGiveTheEncodersBytes) {
  DataBlock data;
  data.on_free_chain = true;
  data.next = 12;
  // The four entries have 12 fixed bytes each and 11, 12, 14 and 17 stored ones, so the block
  // starts with 8 + 48 + 54 = 110 bytes used.
  for (uint8_t slot : {1, 2, 4, 7}) data.entries.push_back({slot, {slot, 100u + slot}, Bytes(10 + slot, 'a' + slot)});
  Block bytes;
  ASSERT_EQ(encode_data_block(data, 256, bytes), kFmOk);
  // The first free slots are 3, 5 and 6, then 8 on.
  for (uint8_t expected : {3, 5, 6, 8, 9}) {
    Bytes stored(expected * 2, static_cast<uint8_t>('0' + expected));
    std::vector<uint32_t> serials = {expected, 7};
    uint8_t slot = 0;
    uint32_t used = 0;
    // The function picks the lowest free slot from 1 up and opens a gap at its place. Slot 3 goes
    // between 2 and 4, so later entries have to move while the slots stay ascending.
    ASSERT_TRUE(add_data_entry_in_place(bytes, 2, serials, stored, slot, used));
    EXPECT_EQ(slot, expected);
    auto at = std::find_if(data.entries.begin(), data.entries.end(), [&](const DataEntry& e) { return e.slot > slot; });
    data.entries.insert(at, {slot, serials, stored});
    Block whole;
    ASSERT_EQ(encode_data_block(data, 256, whole), kFmOk);
    EXPECT_EQ(bytes, whole) << int{expected};
  }
  // The call returns the link the block had before, so whoever takes a block off the chain learns
  // which block followed it.
  EXPECT_EQ(set_data_block_chain(bytes, false, 0), 12u);
  data.on_free_chain = false;
  data.next = 0;
  Block whole;
  ASSERT_EQ(encode_data_block(data, 256, whole), kFmOk);
  EXPECT_EQ(bytes, whole);
  // No room; bytes the encoder would not write.
  uint8_t slot = 0;
  uint32_t used = 0;
  std::vector<uint32_t> serials = {1, 2};
  // The five additions bring the used length to 232 of 256, so 12 + 200 bytes do not fit.
  EXPECT_FALSE(add_data_entry_in_place(bytes, 2, serials, Bytes(200, 'x'), slot, used));
  Block dirty = bytes;
  dirty[255] = 1;
  // These 16 bytes would fit into the 24 left, so the refusal comes from the nonzero last byte
  // alone. The block must stay as it was, which the next line checks.
  EXPECT_FALSE(add_data_entry_in_place(dirty, 2, serials, Bytes(4, 'x'), slot, used));
  EXPECT_EQ(dirty[255], 1);
}

// The reference the slot maps are checked against: the entry of one slot,
// found by walking the entries in order up to the first whose slot is not
// below it; `found` stays false when the slot is not there.
FmResultCode walk_to_slot(std::span<const uint8_t> block, uint32_t duplicate_keys, uint8_t slot, DataEntry& entry,
                          bool& found) {
  found = false;
  if (block.size() < kDataBlockHeader || (block[1] != kDataBlockType && block[1] != kDataBlockOnChain)) {
    return kDataEntryPastEnd;
  }
  uint32_t used = get_be16(block.data() + 6);
  if (used < kDataBlockHeader || used > block.size()) return kDataEntryPastEnd;
  // The fixed part of an entry is the slot in two bytes, the serials with four each and the stored
  // length in two; that is 12 bytes with two serials.
  uint32_t fixed = 2 + 4 * duplicate_keys + 2;
  for (uint32_t position = kDataBlockHeader; position < used;) {
    // The fixed part must lie within the used length before the stored length is read from its
    // end; the stored bytes are checked only after that.
    if (position + fixed > used) return kDataEntryPastEnd;
    const uint8_t* p = block.data() + position;
    uint32_t stored = get_be16(p + 2 + 4 * duplicate_keys);
    if (position + fixed + stored > used) return kDataEntryPastEnd;
    // The walk stops at the first slot that is not lower, so damage behind it is not noticed, and
    // a slot behind a higher one counts as missing. With the slots 5, 2, 9, slot 2 is not found.
    if (p[1] >= slot) {
      if (p[1] != slot) return kFmOk;
      entry.slot = slot;
      entry.serials.clear();
      for (uint32_t k = 0; k < duplicate_keys; ++k) entry.serials.push_back(get_be32(p + 2 + 4 * k));
      entry.stored.assign(p + fixed, p + fixed + stored);
      found = true;
      return kFmOk;
    }
    position += fixed + stored;
  }
  return kFmOk;
}

// Entries of the given slots, with two serials and 3 + slot % 5 stored bytes
// (an entry takes 15 + slot % 5 bytes).
std::vector<DataEntry> slot_entries(std::initializer_list<uint8_t> slots) {
  std::vector<DataEntry> list;
  // The first serial repeats the slot and the second adds 0x100, so serials read from the wrong
  // entry would differ.
  for (uint8_t slot : slots) list.push_back({slot, {slot, 0x100u + slot}, Bytes(3 + slot % 5, 'a' + slot % 26)});
  return list;
}

// A data block of 256 bytes as the encoder writes `entries`, then byte
// `damage_at` (unless -1) changed to `value`.
struct DataBlockCase {
  const char* name;
  std::vector<DataEntry> entries;
  int damage_at;
  uint8_t value;
  Block encoded() const {
    DataBlock data;
    data.entries = entries;
    Block block;
    // The encoder must succeed before a byte is changed; the damage is put into finished bytes,
    // which is how a case can hold what the encoder itself would not write.
    EXPECT_EQ(encode_data_block(data, 256, block), kFmOk) << name;
    if (damage_at >= 0) block[damage_at] = value;
    return block;
  }
};

TEST(DataBlockTest, SlotMapsAnswerWhatTheWalkAnswersForEverySlot) {
  auto entries = slot_entries;
  const DataBlockCase cases[] = {
      {"in order with gaps", entries({1, 2, 4, 7}), -1, 0},
      {"slot 0 and the highest", entries({0, 3, 255}), -1, 0},
      {"out of order", entries({5, 2, 9, 9, 3, 12}), -1, 0},
      {"empty", {}, -1, 0},
      // Entries of 16 and 17 bytes, then the third one's stored length.
      {"third entry runs past the end", entries({1, 2, 6, 8}), 8 + 16 + 17 + 10, 0xFF},
      {"used length below the header", entries({1, 2}), 7, 4},
  };
  for (const DataBlockCase& c : cases) {
    Block block = c.encoded();
    DataSlotMap map;
    FmResultCode mapped = map_data_slots(block, 2, map);
    for (uint32_t slot = 0; slot < 256; ++slot) {
      DataEntry walked;
      bool found = false;
      FmResultCode code = walk_to_slot(block, 2, static_cast<uint8_t>(slot), walked, found);
      // When the map as a whole is refused, as with a used length of 4 below the 8-byte head, the
      // walk must give the same code for all 256 slots.
      if (mapped != kFmOk) {
        EXPECT_EQ(code, mapped) << c.name << " slot " << slot;
        continue;
      }
      // Slots from map.count on share the one answer in map.rest. In the damaged case slots 1 and
      // 2 have offsets, and everything from 3 up must answer as damaged, because the walk would
      // run into the third entry.
      uint16_t offset = slot < map.count ? map.at[slot] : map.rest;
      EXPECT_EQ(code, offset == kSlotDamaged ? kDataEntryPastEnd : kFmOk) << c.name << " slot " << slot;
      // Offsets of real entries are greater than kSlotDamaged, and a missing slot has a smaller
      // value, so one number tells the three cases apart.
      EXPECT_EQ(found, offset > kSlotDamaged) << c.name << " slot " << slot;
      if (!found) continue;
      std::vector<uint32_t> serials;
      std::span<const uint8_t> stored;
      data_entry_at(block, 2, offset, serials, stored);
      EXPECT_EQ(serials, walked.serials) << c.name << " slot " << slot;
      EXPECT_EQ(Bytes(stored.begin(), stored.end()), walked.stored) << c.name << " slot " << slot;
    }
  }
}

TEST(DataBlockTest, SlotMapsKnowTheEncodersFormWithAscendingSlots) {
  auto entries = slot_entries;
  // Slots 1, 2 and 5 take 16, 17 and 15 bytes from byte 8: the second entry
  // starts at 24, the third at 41 (its stored length at 51), 56 bytes used.
  const DataBlockCase cases[] = {
      {"written by the encoder", entries({1, 2, 5}), -1, 0},
      {"slot 0 and the highest", entries({0, 3, 255}), -1, 0},
      {"no entries", {}, -1, 0},
      {"slots out of order", entries({1, 5, 2}), -1, 0},
      {"a slot twice", entries({1, 2, 2}), -1, 0},
      {"byte 0 set", entries({1, 2, 5}), 0, 1},
      {"an entry's first byte set", entries({1, 2, 5}), 24, 1},
      {"a byte past the used length", entries({1, 2, 5}), 200, 1},
      {"the last entry past the used length", entries({1, 2, 5}), 51, 0x40},
  };
  for (const DataBlockCase& c : cases) {
    Block block = c.encoded();
    DataSlotMap plain, learned;
    // Starting with true means that a call which forgot to set the flag would fail in the cases
    // that are not in the encoder's form.
    bool in_form = true;
    FmResultCode mapped = map_data_slots(block, 2, plain);
    ASSERT_EQ(map_data_slots_and_form(block, 2, learned, in_form), mapped) << c.name;
    EXPECT_EQ(learned.count, plain.count) << c.name;
    EXPECT_EQ(learned.rest, plain.rest) << c.name;
    EXPECT_TRUE(std::equal(plain.at.begin(), plain.at.begin() + plain.count, learned.at.begin())) << c.name;
    // The form a change may edit in place: decoding and encoding the block
    // again gives its bytes, and its slots ascend.
    DataBlock decoded;
    Block again;
    // The expected answer is worked out the long way: the block must decode, encode again without
    // error and give the same bytes.
    bool same = decode_data_block(block, 2, decoded) == kFmOk && encode_data_block(decoded, 256, again) == kFmOk &&
                again == block;
    // This comparison is strict, so a repeated slot is refused even though encoding it again gives
    // the same bytes. If the round trip failed, the loop is skipped and the entries are not looked
    // at.
    for (size_t i = 1; same && i < decoded.entries.size(); ++i) {
      same = decoded.entries[i - 1].slot < decoded.entries[i].slot;
    }
    EXPECT_EQ(in_form, same) << c.name;
  }
}

TEST(RecordCompressionTest, RunsAndLiteralsUseTheirControlBytes) {
  auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  struct Case {
    const char* what;
    Bytes record;
    Bytes stored;
  } cases[] = {
      {"100 spaces", Bytes(100, ' '), {0xBF, 0xA1}},
      {"66 spaces", Bytes(66, ' '), {0xBF, 0x01, ' '}},
      {"A A B", text("AAB"), {0x03, 'A', 'A', 'B'}},
      {"A A A", text("AAA"), {0xE8, 'A'}},
      {"26 and 27 repeats", Bytes(53, '*'), {0xFF, '*', 0xFF, '*', 0x01, '*'}},
      {"zero digits", text("x00000"), {0x01, 'x', 0xC3}},
      {"21 zero digits", Bytes(22, '0'), {0xD3, 0x01, '0'}},
      {"NULs", Bytes{'a', 0, 0, 0, 'b'}, {0x01, 'a', 0xD5, 0x01, 'b'}},
      {"runs end literals", text("ab  cd"), {0x02, 'a', 'b', 0x80, 0x02, 'c', 'd'}},
      {"one space is literal", text("a b"), {0x03, 'a', ' ', 'b'}},
      {"empty", Bytes{}, Bytes{}},
  };
  for (const Case& c : cases) {
    // A run of n spaces is stored as 0x80 + n - 2 up to 65 of them, zero digits as 0xC0 + n - 2 up
    // to 21, and other repeats as 0xE8 + n - 3 with the byte behind, up to 26. So 100 spaces
    // become 65 and 35: BF and A1.
    Bytes stored = compress_record(c.record, ' ', '0');
    EXPECT_EQ(stored, c.stored) << c.what;
    // The area is ten bytes longer than the record, so the returned length has to come from the
    // stored bytes and not from the size of the area.
    Bytes area(c.record.size() + 10);
    uint32_t length = 0;
    ASSERT_EQ(expand_record(stored, ' ', '0', area, length), kFmOk) << c.what;
    area.resize(length);
    EXPECT_EQ(area, c.record) << c.what;
  }
  // An EBCDIC file runs its own space and zero characters.
  EXPECT_EQ(compress_record(Bytes(3, 0x40), 0x40, 0xF0), (Bytes{0x81}));
  EXPECT_EQ(compress_record(Bytes(3, 0xF0), 0x40, 0xF0), (Bytes{0xC1}));
}

TEST(RecordCompressionTest, LiteralsSplitAt127AndTheBoundHolds) {
  std::mt19937 random(7);
  // A literal holds at most 127 bytes, so the lengths lie on and just past one and two full
  // literals.
  for (uint32_t length : {1u, 127u, 128u, 254u, 255u, 1000u}) {
    Bytes record(length);
    for (uint8_t& b : record) b = static_cast<uint8_t>(random() % 4 == 0 ? ' ' : random());
    // A worst case too: no two neighbours equal.
    Bytes distinct(length);
    // A and B in turn leave no run, so everything is literal and only control bytes are added:
    // 1000 bytes need eight of them, since seven literals cover just 889.
    for (uint32_t i = 0; i < length; ++i) distinct[i] = static_cast<uint8_t>(0x41 + i % 2);
    for (const Bytes* r : {&record, &distinct}) {
      Bytes stored = compress_record(*r, ' ', '0');
      EXPECT_LE(stored.size(), compressed_bound(length));
      // The area is exactly as long as the record, which must count as a full delivery and not as
      // a cut one.
      Bytes area(length);
      uint32_t delivered = 0;
      ASSERT_EQ(expand_record(stored, ' ', '0', area, delivered), kFmOk);
      EXPECT_EQ(area, *r);
    }
  }
  Bytes ab(130);
  for (size_t i = 0; i < ab.size(); ++i) ab[i] = static_cast<uint8_t>(i);
  // The space and zero characters are given as 0xFE and 0xFD, which do not occur among the values
  // 0 to 129. The record becomes literals of 127 and 3, so the second control byte is at 128 and
  // the total is 130 + 2.
  Bytes stored = compress_record(ab, 0xFE, 0xFD);
  ASSERT_EQ(stored.size(), 132u);
  EXPECT_EQ(stored[0], 127);
  EXPECT_EQ(stored[128], 3);
}

TEST(RecordCompressionTest, DamagedStreamsAndShortAreas) {
  Bytes area(10);
  uint32_t length = 0;
  // A control byte of zero stands for nothing and is refused. The two streams below end too early:
  // one promises five literal bytes and has two, the other lacks the byte to repeat.
  EXPECT_EQ(expand_record(Bytes{0x00}, ' ', '0', area, length), kBadStoredRecord);
  EXPECT_EQ(expand_record(Bytes{0x05, 'a', 'b'}, ' ', '0', area, length), kBadStoredRecord);
  EXPECT_EQ(expand_record(Bytes{0xE8}, ' ', '0', area, length), kBadStoredRecord);
  // The area fills up first: cut, with the warning.
  EXPECT_EQ(expand_record(Bytes{0xBF}, ' ', '0', area, length), kRecordCut);
  EXPECT_EQ(length, 10u);
  EXPECT_EQ(area, Bytes(10, ' '));
  Bytes exact(65);
  // The control byte 0xBF stands for 65 spaces, so an area of 65 bytes is filled exactly and gives
  // no warning.
  EXPECT_EQ(expand_record(Bytes{0xBF}, ' ', '0', exact, length), kFmOk);
  // A literal cut part-way, and a run after the area is full.
  Bytes three(3);
  EXPECT_EQ(expand_record(Bytes{0x05, 'a', 'b', 'c', 'd', 'e'}, ' ', '0', three, length), kRecordCut);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(three, (Bytes{'a', 'b', 'c'}));
  // The literal fills the area to its last byte without being cut, but the control byte behind it
  // would add two zero digits, so the record still counts as cut.
  EXPECT_EQ(expand_record(Bytes{0x03, 'x', 'y', 'z', 0xC0}, ' ', '0', three, length), kRecordCut);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(three, (Bytes{'x', 'y', 'z'}));
}

}  // namespace
}  // namespace filekeeper::vxkf
