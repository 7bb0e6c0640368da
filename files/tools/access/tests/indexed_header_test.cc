// FU0GETIX: the headers of indexed files the file manager made, read back
// into file blocks; damaged headers and key blocks, each refused with its
// error; and a mutation run over such files that must always end in a
// result or an error with its message.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>

#include "files/tools/access/tests/file_access_fixture.h"
#include "testing/read_file.h"
#include "testing/tree_paths.h"

namespace {

using filetools_testing::FileAccessTest;

// Builds indexed files through the file manager, reads their headers back with FU0GETIX and
// compares the file block with the stored bytes. The damage tests edit a copy of a sound file's
// bytes, write it out and read its header again, expecting a given error number or, for random
// damage, a consistent result. The helpers here read and write the header's numbers, which are
// stored high byte first. A header read reports through errorNumber in the file block, which the
// tests look at before they trust the other fields.
uint32_t big16(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) << 8 | static_cast<uint8_t>(b[at + 1]);
}
uint32_t big32(const std::string& b, size_t at) { return big16(b, at) << 16 | big16(b, at + 2); }
// Keeps the low 16 bits of v only, high byte first: 61 is stored as 00 3D. put32 relies on this
// for its lower half.
void put16(std::string& b, size_t at, uint32_t v) {
  b[at] = static_cast<char>(v >> 8);
  b[at + 1] = static_cast<char>(v);
}
void put32(std::string& b, size_t at, uint32_t v) {
  put16(b, at, v >> 16);
  put16(b, at + 2, v);
}

// Both helpers return something that outlives the call: make_file a copy of the path, read_header
// a reference to a block owned by blocks_. That reference stays good when more blocks are added,
// but not once its block is popped.
class IndexedHeader : public FileAccessTest {
 public:
  // An indexed file of `keys` keys made through the file manager with two
  // records: key 0 of two parts (0-3, 4-5), then keys of one part each,
  // the second with duplicates, the third national.
  std::string make_file(const std::string& name, int keys, uint32_t max_record = 60, uint32_t min_record = 60) {
    // The definitions live in the context, so a second file in the same test would otherwise
    // append its keys to those of the first.
    context_.keyDefinitionCount = 0;
    auto define = [this](uint32_t offset, uint32_t length, uint8_t flags) {
      context_.keyDefinitions[context_.keyDefinitionCount++] = {offset, length, flags};
    };
    define(0, 4, kKeyContinues);
    define(4, 2, 0);
    for (int k = 1; k < keys; ++k) {
      // Key k lies at offset 6 + 2k: key 1 at 8, key 2 at 10, key 19 at 44. With 20 keys the last
      // one ends at byte 46, inside a record of 60; with three keys the last ends at 12, inside
      // the minimum of 20.
      define(6 + 2 * k, 2, k == 1 ? kKeyDuplicates : k == 2 ? kKeyNational : 0);
    }
    UtilityFileBlock& file = block(name, kFileIndexed, max_record, min_record);
    file.headerMinRecordLength = min_record;
    file.blockSize = 512;  // key entries beyond the seventh go to continuation blocks
    file.openMode = kOpenOutput;
    file.accessMode = kAccessKeyed;
    // EXPECT and not ASSERT, since the fatal checks of GoogleTest can only be used in a function
    // that returns void.
    EXPECT_EQ(FU0FLOPN(&context_, &file), 0) << std::hex << file.errorNumber;
    for (const char* record : {"0001", "0002"}) {
      // The record is filled with the last digit of its prime value and then gets the four digits
      // in front. Record "0001" is thus "0001" followed by ones, and its value under every later
      // key is "11"; for "0002" it is "22".
      std::string bytes(min_record, record[3]);
      std::memcpy(bytes.data(), record, 4);
      EXPECT_EQ(write(file, bytes), 0) << file.errorNumber;
    }
    EXPECT_EQ(FU0FLCLS(&context_, &file), 0);
    return file.fileName;
  }
  UtilityFileBlock& read_header(const std::string& path) {
    // Organization and lengths start as 0, so what a test finds in them afterwards was not put
    // there by the helper.
    UtilityFileBlock& file = block("x", 0, 0);
    // The full path replaces the one block() made. string::copy writes no terminating zero, so
    // without the clearing the tail of a longer old name would remain.
    std::memset(file.fileName, 0, sizeof file.fileName);
    path.copy(file.fileName, path.size());
    file.fileNameLength = static_cast<int16_t>(path.size());
    FU0GETIX(&context_, &file);
    return file;
  }
};

TEST_F(IndexedHeader, FileOfTheFileManagerReadBack) {
  std::string path = make_file("three.idx", 3, 60, 20);
  UtilityFileBlock& file = read_header(path);
  ASSERT_EQ(file.errorNumber, 0u) << std::hex << file.errorNumber;
  EXPECT_EQ(file.keyCount, 3u);
  EXPECT_EQ(file.keyPartCount, 4u);
  EXPECT_EQ(file.duplicateKeyCount, 1u);
  EXPECT_EQ(file.maxRecordLength, 60u);
  EXPECT_EQ(file.minRecordLength, 20u);
  EXPECT_EQ(file.variableRecords, 1);
  EXPECT_EQ(file.headerMaxRecordLength, 60u);
  EXPECT_EQ(file.recordCount, 2u);
  EXPECT_EQ(file.recordForm, 2);  // compressed records, as the file manager makes them by default
  // One entry per key part, giving the key it belongs to: parts 0 and 1 form key 0, so three keys
  // have four parts.
  const uint8_t numbers[] = {0, 0, 1, 2};
  EXPECT_EQ(std::memcmp(file.partKeyNumber, numbers, 4), 0);
  // Each part is length, flags, then the low and high byte of its offset. The first is four bytes
  // at offset 0 and continues in the second, two bytes at offset 4.
  const UtilityKeyPart parts[] = {
      {4, kPartContinues, 0, 0}, {2, 0, 4, 0}, {2, kPartDuplicates, 8, 0}, {2, kPartNational, 10, 0}};
  EXPECT_EQ(std::memcmp(file.keyParts, parts, sizeof parts), 0);
  // The copied fields are those of the file, as stored.
  std::string bytes = testing_support::read_file(path);
  EXPECT_EQ(file.blockSize, big16(bytes, 26));
  EXPECT_EQ(file.blockCount, big32(bytes, 42));
  // The file consists of whole blocks, the header block included.
  EXPECT_EQ(file.blockCount * file.blockSize, bytes.size());
  EXPECT_EQ(file.headerWord40, big16(bytes, 40));
  // Byte 32 holds only the low eight bits of headerFlags, so the rest is masked off before
  // comparing.
  EXPECT_EQ(file.headerFlags & 0xFF, static_cast<uint8_t>(bytes[32]));
}

TEST_F(IndexedHeader, KeysBeyondTheFirstBlockFollowTheChain) {
  std::string path = make_file("many.idx", 20);
  UtilityFileBlock& file = read_header(path);
  ASSERT_EQ(file.errorNumber, 0u) << std::hex << file.errorNumber;
  std::string bytes = testing_support::read_file(path);
  // Bytes 2 to 5 hold the number of the next key block. If it were 0, the test would pass without
  // following any link.
  ASSERT_NE(big32(bytes, 2), 0u) << "the keys fit in block 0";
  EXPECT_EQ(file.keyCount, 20u);
  EXPECT_EQ(file.keyPartCount, 21u);
  // Key 0 takes parts 0 and 1, so from there on part p belongs to key p - 1.
  EXPECT_EQ(file.partKeyNumber[20], 19);
  EXPECT_EQ(file.keyParts[20].offsetLow, 6 + 2 * 19);
  // The header read is the one the file manager opens the file with.
  file.organization = kFileIndexed;
  ASSERT_EQ(open(file, kOpenInput, kAccessKeyed), 0) << std::hex << file.errorNumber;
  file.keyOfReference = 19;
  // A keyed READ takes the key from its place in the record area. Key 19 starts at offset 44,
  // hence the 44 spaces, and "11" is its value in record "0001".
  put_key(std::string(44, ' ') + "11");
  EXPECT_EQ(read(file).substr(0, 4), "0001");
  EXPECT_EQ(FU0FLCLS(&context_, &file), 0);
}

TEST_F(IndexedHeader, TheFuzzSeedIsASoundHeader) {
  UtilityFileBlock& file = read_header(testing_support::in_source("files/tools/fuzz/corpus/filetools_header_fuzz/indexed_header.idx"));
  ASSERT_EQ(file.errorNumber, 0u) << std::hex << file.errorNumber;
  // Eleven parts for ten keys: one key has two parts, and the last part belongs to key 9.
  EXPECT_EQ(file.keyPartCount, 11u);
  EXPECT_EQ(file.keyCount, 10u);
  EXPECT_EQ(file.duplicateKeyCount, 1u);
  EXPECT_EQ(file.partKeyNumber[10], 9);
}

TEST_F(IndexedHeader, DamageIsRefusedWithItsError) {
  const std::string good = testing_support::read_file(make_file("good.idx", 20));
  const uint32_t block = big16(good, 26);
  const uint32_t second = big32(good, 2);  // the first continuation block
  // Key entries start at byte 256 of block 0 and at byte 6 of a continuation block. In an entry
  // the offset is at 0, the length at 2 and the flags at 4; the cases below aim at these places.
  const size_t entry0 = 256;
  const size_t continued = size_t{second} * block + 6;
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    uint32_t error;
  };
  // The limits are crossed by the smallest step where possible. A minimum of 61 exceeds the
  // maximum of 60, and a two-byte part moved to offset 59 would end at 61, beyond the record.
  const Case cases[] = {
      {"version", [](std::string& b) { b[1] = 2; }, 0x10606},
      {"magic", [](std::string& b) { b[9] = 'G'; }, 0x10606},
      {"only part of a header", [](std::string& b) { b.resize(8); }, 0x10606},
      {"the fixed fields only", [](std::string& b) { b.resize(100); }, 0x10611},
      {"minimum above maximum", [](std::string& b) { put16(b, 16, 61); }, 0x10607},
      {"maximum 0", [](std::string& b) { put16(b, 18, 0); }, 0x10607},
      {"record form", [](std::string& b) { b[20] = 3; }, 0x10608},
      {"byte 23", [](std::string& b) { b[23] = 0; }, 0x10609},
      {"no key parts", [](std::string& b) { b[25] = 0; }, 0x1060A},
      {"no block size", [](std::string& b) { put16(b, 26, 0); }, 0x1060B},
      {"requested size 0",
       [](std::string& b) {
         b[32] |= 1;
         put16(b, 30, 0);
       },
       0x1060C},
      {"a link beyond the block count", [](std::string& b) { put32(b, 42, big32(b, 2) - 1); }, 0x1060E},
      // A block that names itself: the walk ends after as many blocks as the
      // file has, however many parts remain.
      {"a link to itself",
       [=](std::string& b) {
         // 255 parts keep the walk looking for more entries, and a block count of second + 1 keeps
         // the link itself in range, so only the number of blocks visited can stop it.
         b[25] = static_cast<char>(255);
         put32(b, 42, second + 1);
         put32(b, second * block + 2, second);
       },
       0x1060E},
      {"a link beyond the file", [=](std::string& b) { b.resize(second * block); }, 0x1060F},
      {"a continuation not of the header", [=](std::string& b) { b[second * block + 1] = 5; }, 0x1060F},
      {"entries left, no link", [](std::string& b) { put32(b, 2, 0); }, 0x10614},
      {"blocks too short for an entry", [](std::string& b) { put16(b, 26, 41); }, 0x10614},
      {"more parts than entries", [](std::string& b) { b[25] = static_cast<char>(b[25] + 40); }, 0x10614},
      {"part of 255 bytes", [=](std::string& b) { put16(b, entry0 + 2, 255); }, 0x10610},
      {"empty part", [=](std::string& b) { put16(b, continued + 2, 0); }, 0x10611},
      {"part outside the record", [=](std::string& b) { put16(b, continued, 59); }, 0x10612},
      {"flag 0x08", [=](std::string& b) { b[entry0 + 4] |= 0x08; }, 0x10613},
  };
  // A set, because many error numbers share a message: all cases together must produce just the
  // two texts below. Every case uses the same path for that reason.
  std::set<std::string> shown;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = good;
    c.damage(bytes);
    std::string path = folder_.file("damaged.idx");
    // The unnamed stream is closed at the end of this statement, so the bytes are on file before
    // the header is read. Truncating matters because some cases are shorter than the one before.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    UtilityFileBlock& file = read_header(path);
    EXPECT_EQ(file.errorNumber, c.error) << std::hex << file.errorNumber;
    testing::internal::CaptureStderr();
    FU0FLMES(&context_, &file);
    shown.insert(testing::internal::GetCapturedStderr());
  }
  EXPECT_EQ(shown, (std::set<std::string>{
                       folder_.file("damaged.idx") + " is not an indexed file, or its header is damaged.\n",
                       folder_.file("damaged.idx") + ": the key information of the indexed file is damaged.\n"}));

  // Files that cannot be read at all have errors of their own: 5 for a missing file, 0x10604 with
  // a system error for a folder.
  UtilityFileBlock& missing = read_header(folder_.file("missing.idx"));
  EXPECT_EQ(missing.errorNumber, 5u);
  UtilityFileBlock& folder = read_header(folder_.path().string());
  EXPECT_EQ(folder.errorNumber, 0x10604u);
  EXPECT_NE(folder.systemError, 0u);
}

// Random damage to the header and key blocks: every read ends in a header
// that holds together or in one of the header errors, and its message.
TEST_F(IndexedHeader, MutatedHeadersEndInAResultOrAnError) {
  const std::string good = testing_support::read_file(make_file("seed.idx", 20));
  // Covers everything up to the end of the first continuation block, or the whole file if that is
  // shorter. With a link to block 1 and blocks of 512 bytes it is 1024.
  const size_t span = std::min<size_t>(good.size(), size_t{big32(good, 2) + 1} * big16(good, 26));
  const std::set<uint32_t> errors = {5,       0x10604, 0x10605, 0x10606, 0x10607, 0x10608, 0x10609, 0x1060A, 0x1060B,
                                     0x1060C, 0x1060D, 0x1060E, 0x1060F, 0x10610, 0x10611, 0x10612, 0x10613, 0x10614};
  // The fixed seed gives the same random numbers on every run, so a round number shown by a
  // failure can be found again.
  std::mt19937 random(61);
  std::string path = folder_.file("mutant.idx");
  int accepted = 0;
  for (int round = 0; round < 1500; ++round) {
    std::string bytes = good;
    int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) {
      // Mostly the header's numbers and the first key entries.
      size_t at = random() % 3 == 0 ? random() % span : random() % 400;
      // One change in four writes 0xFF, which pushes lengths, counts and links to their extremes
      // more often than plain random bytes would.
      bytes[at] = static_cast<char>(random() % 4 == 0 ? 0xFF : random());
    }
    // About one round in sixteen also cuts the file, possibly to nothing.
    if (random() % 16 == 0) bytes.resize(random() % bytes.size());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    UtilityFileBlock& file = read_header(path);
    if (file.errorNumber == 0) {
      ++accepted;
      EXPECT_LE(file.keyCount, file.keyPartCount);
      for (uint32_t p = 0; p < file.keyPartCount; ++p) {
        const UtilityKeyPart& part = file.keyParts[p];
        // The offset is put together from two bytes: low 0x2C and high 0 with length 2 give an end
        // of 46. An accepted header must keep this end within its maximum record length.
        uint32_t end = (part.offsetLow | part.offsetHigh << 8) + part.length;
        EXPECT_TRUE(part.length >= 1 && part.length <= 254 && end <= file.headerMaxRecordLength) << round;
      }
    } else {
      EXPECT_TRUE(errors.count(file.errorNumber)) << std::hex << file.errorNumber << " round " << std::dec << round;
    }
    testing::internal::CaptureStderr();
    FU0FLMES(&context_, &file);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    // Releases the block read_header added, which would otherwise pile up over 1500 rounds. It has
    // to come last, since `file` refers to that block.
    blocks_.pop_back();
  }
  // Without one accepted mutant the checks on sound headers would never have run.
  EXPECT_GT(accepted, 0);
}

}  // namespace
