/*
 * Checks the path from an OPEN's attributes to an indexed file's header, and back again when an
 * existing file is opened. The first two tests call check_open_attributes alone on tables of
 * requests, so they need no file. IndexedCreateTest carries the checked attributes through the
 * creation steps and then reads the resulting header from file_state(). The same attributes, or
 * altered copies, next go to check_existing_header, which compares them with that header. Requests
 * must pass check_open_attributes first, because it also fills in the members that the later steps
 * read.
 */
#include "files/manager/indexed/operations/indexed_attributes.h"

#include <gtest/gtest.h>

#include "files/manager/requests/open_subroutines.h"
#include "files/manager/indexed/tests/indexed_test_support.h"

namespace filekeeper::indexed {
namespace {

// Key-list entries: length, flags, offset.
std::vector<uint8_t> key_list(std::initializer_list<std::array<uint32_t, 3>> segments) {
  // Each segment becomes four bytes, the offset with its low byte first: {55, 0, 300} gives 55, 0,
  // 0x2C, 0x01. A length above 255 would be cut to its low byte.
  std::vector<uint8_t> list;
  for (const auto& s : segments) {
    list.insert(list.end(), {static_cast<uint8_t>(s[0]), static_cast<uint8_t>(s[1]), static_cast<uint8_t>(s[2]),
                             static_cast<uint8_t>(s[2] >> 8)});
  }
  return list;
}

// One request and the result expected of it. An empty `keys` stands for a request without a key
// list.
struct AttributeCase {
  const char* name;
  uint32_t flags;
  std::optional<uint32_t> min_record, max_record;
  std::vector<uint8_t> keys;
  FmResultCode result;
};

TEST(IndexedAttributesTest, OpenAttributesAreChecked) {
  // Two keys, the second with duplicates (0x10). Together they reach byte 8 + 4 = 12, so a minimum
  // record of 10 is refused below and one of 20 accepted.
  const std::vector<uint8_t> good = key_list({{8, 0, 0}, {4, 0x10, 8}});
  // Most rows spoil one thing in an otherwise good request. In an 80-byte record the last offset
  // is 79, so a key at 80 starts outside (0x4194), while 4 bytes at 78 start inside but end at 82
  // (0x5194). The split key has 200 + 55 = 255 bytes, one too many, though neither segment is too
  // long by itself.
  AttributeCase cases[] = {
      {"fixed records", 0, std::nullopt, 80, good, kFmOk},
      {"variable records", kFlagVariableRecords, 20, 80, good, kFmOk},
      {"refused flag", 0x40, std::nullopt, 80, good, kBadOpenFlags},
      {"EXTEND without write and sequential", kFlagExtend | kFlagReadRight, std::nullopt, 80, good, kBadOpenFlags},
      {"EXTEND with write and sequential", kFlagExtend | kFlagWriteRight | kFlagSequentialAccess, std::nullopt, 80,
       good, kFmOk},
      {"no maximum", 0, std::nullopt, std::nullopt, good, kBadMaximumRecord},
      {"maximum too large", 0, std::nullopt, 70000, good, kBadMaximumRecord},
      {"fixed with another minimum", 0, 40, 80, good, kBadMinimumRecord},
      {"variable with minimum = maximum", kFlagVariableRecords, 80, 80, good, kBadMinimumRecord},
      {"minimum below the key extent", kFlagVariableRecords, 10, 80, good, kBadMinimumRecord},
      {"no key list", 0, std::nullopt, 80, {}, kBadKeyList},
      {"key list not in fours", 0, std::nullopt, 80, {8, 0, 0}, kBadKeyList},
      {"second key starts beyond the record", 0, std::nullopt, 80, key_list({{8, 0, 0}, {4, 0, 80}}), 0x4194},
      {"second key ends beyond the record", 0, std::nullopt, 80, key_list({{8, 0, 0}, {4, 0, 78}}), 0x5194},
      {"key of length 0", 0, std::nullopt, 80, key_list({{0, 0, 0}}), kBadKeyLength},
      {"split key longer than 254", 0, std::nullopt, 600, key_list({{200, 0x20, 0}, {55, 0, 300}}), kBadKeyLength},
  };
  for (const AttributeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, since the check writes its findings into it.
    OpenAttributes attributes;
    attributes.flags = c.flags;
    attributes.min_record = c.min_record;
    attributes.max_record = c.max_record;
    if (!c.keys.empty()) attributes.key_list = std::span<const uint8_t>(c.keys);
    EXPECT_EQ(check_open_attributes(attributes), c.result);
    if (c.result == kFmOk) {
      EXPECT_EQ(attributes.keys, 2u);
      EXPECT_EQ(attributes.duplicate_keys, 1u);
      // Fixed records are requested without a minimum; the check sets it to the maximum, 80. The
      // one good variable request keeps its own 20.
      EXPECT_EQ(*attributes.min_record, c.flags & kFlagVariableRecords ? 20u : 80u);
    }
  }
}

TEST(IndexedAttributesTest, BlockLengthParameters) {
  const std::vector<uint8_t> keys = key_list({{8, 0, 0}});
  // p11 and p12 are the minimum and the block length in bytes, p13 and p14 the same in records. A
  // minimum needs a block length not below it, and the two units may not be mixed. When both
  // members of a pair are bad, as with 70000 and 80000, the minimum is the one reported.
  struct Case {
    std::optional<uint32_t> p11, p12, p13, p14;
    FmResultCode result;
  } cases[] = {
      {512, 1024, std::nullopt, std::nullopt, kFmOk},
      {std::nullopt, std::nullopt, 2, 4, kFmOk},
      {1024, 512, std::nullopt, std::nullopt, kBadMinimumBlock},
      {512, std::nullopt, std::nullopt, std::nullopt, kBadMinimumBlock},
      {512, 1024, 2, 4, kBadMinimumBlock},
      {std::nullopt, std::nullopt, 2, std::nullopt, kBadMinimumBlock},
      {std::nullopt, 70000, std::nullopt, std::nullopt, kBadBlockLength},
      {70000, 80000, std::nullopt, std::nullopt, kBadMinimumBlock},
      {std::nullopt, 1024, std::nullopt, 4, kBadBlockLength},
  };
  for (const Case& c : cases) {
    OpenAttributes attributes;
    attributes.max_record = 80;
    attributes.key_list = std::span<const uint8_t>(keys);
    attributes.min_block_bytes = c.p11;
    attributes.block_bytes = c.p12;
    attributes.min_block_records = c.p13;
    attributes.block_records = c.p14;
    EXPECT_EQ(check_open_attributes(attributes), c.result);
  }
}

class IndexedCreateTest : public IndexedFileTest {
 protected:
  // A new file made from attributes, as OPEN OUTPUT makes it.
  FmResultCode create_from(OpenAttributes& attributes, const std::string& name = "made.vxk") {
    // Has to come first: the later steps use the attributes as this check completes them. Each
    // step runs only if the one before it succeeded.
    if (FmResultCode code = check_open_attributes(attributes); code != kFmOk) return code;
    if (FmResultCode code = open_os(name, true, 0); code != kFmOk) return code;
    if (FmResultCode code = setup_code_set_for_create(attributes.code_set); code != kFmOk) return code;
    if (FmResultCode code = setup_collating_for_create(attributes.collating); code != kFmOk) return code;
    if (FmResultCode code = fill_header_for_create(attributes); code != kFmOk) return code;
    // The header has its block length only once it is filled; the open file gets the same value
    // before the pool is set up.
    current_file().file->block_length = file_state().header.block_length;
    if (FmResultCode code = pool_geometry(3); code != kFmOk) return code;
    return create_indexed_file();
  }
  // Three entries but two keys: 0x20 joins the entry after it to the same key, so the second key
  // is 4 bytes at 8 followed by 2 bytes at 20, the latter with the swap flag 0x40. A member,
  // because the attributes hold only a view of the list.
  std::vector<uint8_t> keys_ = key_list({{8, 0x10, 0}, {4, 0x20, 8}, {2, 0x40, 20}});
};

TEST_F(IndexedCreateTest, NewFileFromAttributes) {
  OpenAttributes attributes;
  attributes.max_record = 100;
  attributes.key_list = std::span<const uint8_t>(keys_);
  ASSERT_EQ(create_from(attributes), kFmOk);
  const vxkf::IndexedFileHeader& header = file_state().header;
  // A prime key with duplicates and a split key: the levels become 1.
  EXPECT_EQ(header.format_level, 1);
  EXPECT_EQ(header.open_level, 1);
  EXPECT_EQ(header.update_level, 1);
  EXPECT_EQ(header.block_length, 512);
  EXPECT_EQ(header.record_compression, 2);
  EXPECT_EQ(header.key_compression, 2);
  EXPECT_EQ(header.growth, 8);
  EXPECT_EQ(file_state().keys.size(), 2u);
  EXPECT_TRUE(file_state().keys[1].segments[1].swap);
  expect_sound();
  ASSERT_EQ(write(std::string(100, 'r')), kFmOk);
  ASSERT_EQ(reopen(std::nullopt, std::nullopt, "made.vxk"), kFmOk);
  expect_sound();
  // Starts as true so that the expectation below proves the call cleared it.
  bool refused = true;
  EXPECT_EQ(check_existing_header(attributes, refused), kFmOk);
  EXPECT_FALSE(refused);
}

TEST_F(IndexedCreateTest, BlockLengthsAreRoundedUpToTheMinimum) {
  // Records of 1,180 bytes need 1,180 + 12 + 10 (compression) = 1,202 bytes: 1,000 becomes 2,000.
  std::vector<uint8_t> keys = key_list({{8, 0, 0}});
  OpenAttributes attributes;
  attributes.max_record = 1180;
  attributes.key_list = std::span<const uint8_t>(keys);
  attributes.block_bytes = 1000;
  ASSERT_EQ(create_from(attributes), kFmOk);
  EXPECT_EQ(file_state().header.block_length, 2000);
  // The header keeps the length asked for beside the length used; later OPENs are compared with
  // the request.
  EXPECT_EQ(file_state().header.block_request, 1000);
  EXPECT_EQ(file_state().header.flags & 3u, 1u);
  bool refused = false;
  // The same number, 1000, now meant as records: the unit alone makes the requests differ.
  OpenAttributes in_records = attributes;
  in_records.block_bytes.reset();
  in_records.block_records = 1000;
  EXPECT_EQ(check_existing_header(in_records, refused), kBlockLengthDiffers);
  in_records.block_records.reset();
  in_records.block_bytes = 1024;
  EXPECT_EQ(check_existing_header(in_records, refused), kBlockLengthDiffers);
  // Two records per block: 2 * (1,180 + 4 + 10) + 8.
  std::vector<uint8_t> keys2 = key_list({{8, 0, 0}});
  OpenAttributes per_record;
  per_record.max_record = 1180;
  per_record.key_list = std::span<const uint8_t>(keys2);
  per_record.block_records = 2;
  close_file();
  ASSERT_EQ(create_from(per_record, "records.vxk"), kFmOk);
  // 2 * 1,194 + 8 = 2,396 bytes. The low two flag bits are 3 for a request in records, against 1
  // for one in bytes.
  EXPECT_EQ(file_state().header.block_length, 2 * (1180 + 4 + 10) + 8);
  EXPECT_EQ(file_state().header.flags & 3u, 3u);
}

TEST_F(IndexedCreateTest, ExistingHeadersAreComparedWithTheRequest) {
  OpenAttributes attributes;
  attributes.max_record = 100;
  attributes.key_list = std::span<const uint8_t>(keys_);
  ASSERT_EQ(create_from(attributes), kFmOk);
  // Differences in the keys share the low byte 0x39, and the high byte tells which property
  // differs. Each row changes one property of the file's own request.
  struct Case {
    const char* name;
    std::vector<uint8_t> keys;
    uint32_t max_record;
    uint32_t flags;
    FmResultCode result;
  } cases[] = {
      {"same", keys_, 100, 0, kFmOk},
      {"one more alternate key", key_list({{8, 0x10, 0}, {4, 0x20, 8}, {2, 0x40, 20}, {3, 0, 30}}), 100, 0, 0x5339},
      {"other maximum", keys_, 99, 0, kMaximumRecordDiffers},
      {"variable records", keys_, 100, kFlagVariableRecords, kRecordFormDiffers},
      {"prime offset", key_list({{8, 0x10, 1}, {4, 0x20, 8}, {2, 0x40, 20}}), 100, 0, 0x4039},
      {"prime without duplicates", key_list({{8, 0, 0}, {4, 0x20, 8}, {2, 0x40, 20}}), 100, 0, 0x3039},
      {"segment length", key_list({{8, 0x10, 0}, {4, 0x20, 8}, {3, 0x40, 20}}), 100, 0, 0x5139},
      {"swap flag", key_list({{8, 0x10, 0}, {4, 0x20, 8}, {2, 0, 20}}), 100, 0, 0x7139},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenAttributes request;
    request.max_record = c.max_record;
    request.flags = c.flags;
    // Variable records need a minimum below the maximum and not below the key extent, here 20 + 2
    // = 22.
    if (c.flags & kFlagVariableRecords) request.min_record = 50;
    request.key_list = std::span<const uint8_t>(c.keys);
    // The request must be valid by itself, so that a refusal can come only from the comparison
    // with the header.
    ASSERT_EQ(check_open_attributes(request), kFmOk);
    bool refused = false;
    EXPECT_EQ(check_existing_header(request, refused), c.result);
  }
  // A header whose creation never finished has no keys.
  file_state().descriptors.clear();
  bool refused = false;
  EXPECT_EQ(check_existing_header(attributes, refused), 0x5139);
  // The keys are still missing here, yet the level is reported: it is tested before the keys.
  file_state().header.open_level = 2;
  EXPECT_EQ(check_existing_header(attributes, refused), kNewerLevel);
  // The level is set back, or it would hide the compression error; that one too is reported ahead
  // of the missing keys.
  file_state().header.open_level = 1;
  file_state().header.key_compression = 3;
  EXPECT_EQ(check_existing_header(attributes, refused), kBadCompression);
}

}  // namespace
}  // namespace filekeeper::indexed
