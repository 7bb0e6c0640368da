// OPEN and CLOSE of indexed files through the file manager's requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

#include "files/manager/indexed/operations/indexed_attributes.h"
#include "files/manager/requests/open_subroutines.h"
#include "files/manager/indexed/tests/indexed_requests_support.h"

namespace filekeeper::indexed {
namespace {

// What one OPEN asks for. The defaults make a valid request with two keys, so a test sets only the
// fields it is about. An optional left unset keeps its parameter out of the message altogether,
// which is not the same as sending 0.
struct OpenRequest {
  uint32_t flags = kFlagWriteRight | kFlagReadRight | kFlagRewriteRight | kFlagDeleteRight;
  uint32_t max_record = 80;
  std::vector<uint8_t> keys = {8, 0, 0, 0, 4, 0x10, 8, 0};  // prime 8 bytes at 0, alternate 4 at 8 with duplicates
  std::optional<uint32_t> block_records;
  // Creation defaults: parameters 42, 45, 46, 47 and 48, in that order.
  std::optional<std::array<uint32_t, 5>> defaults;
};

// Pairs the answer to an OPEN with the bytes found on disk afterwards, so a test can check both
// what was reported and what was written or left alone.
class IndexedOpenTest : public IndexedOrganizationTest {
 protected:
  // Returns the answer without asserting on it, since several tests expect a refusal. The file id
  // is of use only when the result is kFmOk.
  Answer open_indexed(FmClient* client, const std::string& name, const OpenRequest& request) {
    uint8_t buffer[2048];
    // Must come before the Bld calls: they name no buffer and add to the message begun here.
    InitReqMsgBuild(buffer, sizeof buffer);
    BldNumParm(kParmFunction, kFnOpen);
    BldNumParm(kParmOrganization, kOrgIndexed);
    BldStrParm(kParmAssignName, static_cast<uint32_t>(name.size()), name.data());
    BldNumParm(kParmOpenFlags, request.flags);
    BldNumParm(kParmMaxRecord, request.max_record);
    BldStrParm(kParmKeyList, static_cast<uint32_t>(request.keys.size()), request.keys.data());
    if (request.block_records) BldNumParm(kParmBlockRecords, *request.block_records);
    if (request.defaults) {
      // Paired by index with `defaults`, so the order here must match the order given there: in
      // {2048, 32, 1, 1, 0x40} the 32 goes out as kParmGrowth.
      const uint8_t ids[] = {kParmDefaultBlock, kParmGrowth, kParmRecordCompression, kParmKeyCompression,
                             kParmHeaderFlags};
      for (size_t i = 0; i < 5; ++i) BldNumParm(ids[i], (*request.defaults)[i]);
    }
    return send_open(client, buffer, sizeof buffer);
  }
  Answer open_indexed(const std::string& name, const OpenRequest& request) {
    return open_indexed(client_, name, request);
  }
  // The header of a closed file.
  vxkf::IndexedFileHeader header_of(const std::string& name) {
    // The length is capped at the bytes present, so a short or absent file hands the decoder a
    // smaller span instead of one past the end. The check is an EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    std::string bytes = contents(name);
    vxkf::IndexedFileHeader header;
    EXPECT_EQ(vxkf::decode_header(std::span(reinterpret_cast<const uint8_t*>(bytes.data()),
                                            std::min<size_t>(bytes.size(), vxkf::kHeaderFixedSize)),
                                  header),
              kFmOk);
    return header;
  }
  // A file that cannot be opened reads as an empty string, not as a failure.
  std::string contents(const std::string& name) {
    std::ifstream in(scratch_.path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(IndexedOpenTest, AnAbsentFileIsCreatedAndOpenedAgain) {
  Answer first = open_indexed("data.vxk", {});
  ASSERT_EQ(first.result, kFmOk);
  EXPECT_EQ(first.information, kFmInfoCreated);
  EXPECT_EQ(close(client_, first.file_id), kFmOk);
  std::string bytes = contents("data.vxk");
  ASSERT_EQ(bytes.size(), 8u * 512);  // header, two roots, free blocks up to the growth of 8
  vxkf::IndexedFileHeader header;
  ASSERT_EQ(vxkf::decode_header(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), 512), header), kFmOk);
  EXPECT_EQ(header.descriptor_count, 2);
  EXPECT_EQ(header.max_record, 80);

  // The same request now meets an existing file, so the information is 0 instead of
  // kFmInfoCreated.
  Answer again = open_indexed("data.vxk", {});
  ASSERT_EQ(again.result, kFmOk);
  EXPECT_EQ(again.information, 0u);
  // A second OPEN in the same process shares the file.
  OpenRequest reader;
  reader.flags = kFlagReadRight;
  Answer second = open_indexed("data.vxk", reader);
  EXPECT_EQ(second.result, kFmOk);
  EXPECT_EQ(close(client_, second.file_id), kFmOk);
  EXPECT_EQ(close(client_, again.file_id), kFmOk);
  // Three OPENs and CLOSEs without a record written leave the file byte for byte as its creation
  // left it.
  EXPECT_EQ(contents("data.vxk"), bytes);
}

TEST_F(IndexedOpenTest, OpenChecksAndTheirCodes) {
  ASSERT_EQ(close(client_, open_indexed("data.vxk", {}).file_id), kFmOk);
  std::string bytes = contents("data.vxk");
  OpenRequest more_keys;
  // A key takes four bytes: length, flags, then the position with its low byte first. This adds a
  // third key of 3 bytes at 20.
  more_keys.keys.insert(more_keys.keys.end(), {3, 0, 20, 0});
  OpenRequest other_maximum;
  other_maximum.max_record = 81;
  OpenRequest in_records;
  in_records.block_records = 4;
  OpenRequest no_maximum;
  // 70000 differs from the file's 80 just as 81 does, yet 0x2394 is expected and not 0x0339: the
  // limit on the length decides before the comparison with the file.
  no_maximum.max_record = 70000;
  OpenRequest must_exist;
  // Without this flag an absent file would be created, as in the first test.
  must_exist.flags |= kFlagMustExist;
  struct Case {
    const char* name;
    const char* file;
    OpenRequest request;
    FmResultCode result;
  } cases[] = {
      {"one more alternate key", "data.vxk", more_keys, 0x5339},
      {"other maximum record length", "data.vxk", other_maximum, 0x0339},
      {"block length in records not asked at creation", "data.vxk", in_records, 0x0539},
      {"maximum record length too large", "data.vxk", no_maximum, 0x2394},
      {"absent file that must exist", "absent.vxk", must_exist, kFmFileNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answer answer = open_indexed(c.file, c.request);
    EXPECT_EQ(answer.result, c.result);
    // An OPEN that succeeds against expectation is closed, so that the cases after it do not meet
    // a file still held open.
    if (answer.result == kFmOk) close(client_, answer.file_id);
  }
  // A refused OPEN changes nothing: the existing file keeps its bytes, and the absent one is not
  // created.
  EXPECT_EQ(contents("data.vxk"), bytes);
  EXPECT_FALSE(std::ifstream(scratch_.path("absent.vxk")).good());
}

TEST_F(IndexedOpenTest, OnlyOutputReplacesAFileThatIsNotIndexed) {
  scratch_.write("text.dat", std::string(600, 't'));
  EXPECT_EQ(open_indexed("text.dat", {}).result, vxkf::kNotIndexedFile);
  EXPECT_EQ(contents("text.dat"), std::string(600, 't'));
  OpenRequest output;
  output.flags = kFlagOutput | kFlagWriteRight;
  Answer created = open_indexed("text.dat", output);
  ASSERT_EQ(created.result, kFmOk);
  // The contents were replaced, but the file itself was there before, so the OPEN does not report
  // it as created.
  EXPECT_EQ(created.information, 0u);
  EXPECT_EQ(close(client_, created.file_id), kFmOk);
  EXPECT_EQ(open_indexed("text.dat", {}).result, kFmOk);
}

// The block length, growth, compressions and header flags an OPEN gives
// for the file it creates hold for that file alone: neither a later OPEN
// of another client nor one of the same client that gives none takes them.
TEST_F(IndexedOpenTest, CreationDefaultsBelongToTheirOpen) {
  FmClient* other = start_client();
  OpenRequest given;
  given.defaults = {{2048, 32, 1, 1, 0x40}};
  // The order of the cases matters: the OPEN that gives values runs first, so values that outlived
  // it would show in the two files created after it.
  struct Case {
    FmClient* client;
    const char* file;
    OpenRequest request;
    uint16_t block_length, growth;
    uint8_t record_compression, key_compression;
    uint32_t write_policy;
  } cases[] = {
      {client_, "given.vxk", given, 2048, 32, 1, 1, 0x40},
      {other, "other.vxk", {}, 512, 8, 2, 2, 0},
      {client_, "same.vxk", {}, 512, 8, 2, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Answer answer = open_indexed(c.client, c.file, c.request);
    ASSERT_EQ(answer.result, kFmOk);
    // Closed before the header is read, because header_of takes it from the disk.
    EXPECT_EQ(close(c.client, answer.file_id), kFmOk);
    vxkf::IndexedFileHeader header = header_of(c.file);
    EXPECT_EQ(header.block_length, c.block_length);
    EXPECT_EQ(header.growth, c.growth);
    EXPECT_EQ(header.record_compression, c.record_compression);
    EXPECT_EQ(header.key_compression, c.key_compression);
    // Only the write policy bits are compared; other flags in the header do not affect the result.
    EXPECT_EQ(header.flags & vxkf::kFlagWritePolicyMask, c.write_policy);
  }
  EXPECT_EQ(TermFileManager(other), kFmOk);
}

}  // namespace
}  // namespace filekeeper::indexed
