#include <string>

#include "files/manager/relative/tests/relative_test_support.h"

namespace filekeeper::relative {
namespace {

constexpr uint32_t kPosRead = kFlagReadRight | kFlagRandomAccess | kFlagSequentialAccess | kFlagExclusive;
constexpr uint32_t kPosWrite = kPosRead | kFlagWriteRight | kFlagOutput;

// Positional files through raw request messages, as the C file API sends
// them.
class PositionalTest : public RelativeTest {
 public:
  RelReply open_positional(uint32_t flags, uint32_t length, const std::function<void()>& extra = {}) {
    uint8_t buffer[512];
    InitReqMsgBuild(buffer, sizeof buffer);
    BldNumParm(kParmFunction, kFnOpen);
    BldNumParm(kParmOrganization, kOrgPositional);
    BldStrParm(kParmAssignName, 8, "data.pos");
    BldNumParm(kParmOpenFlags, flags);
    BldNumParm(kParmMaxRecord, length);
    if (extra) extra();
    RelReply reply;
    EXPECT_EQ(FileManager(client_, nullptr, buffer, sizeof buffer, nullptr), kFmOk);
    InitMsgScan(buffer, kFmResponse, sizeof buffer);
    ScanErrOrInfoCode(kParmResult, &reply.result);
    ScanParmType(kParmFileId, nullptr, nullptr, &reply.length);
    uint32_t number = 0;
    if (ScanParmType(kParmRecordNumber, nullptr, nullptr, &number)) reply.number = number;
    return reply;
  }
  RelReply read(uint32_t id, uint8_t function, std::string& record, uint32_t wanted, uint32_t number = 0,
                uint32_t options = 0) {
    record.assign(std::min<uint32_t>(wanted, 70000), '\xEE');
    return send(id, function, &record, [&] {
      if (function == kFnReadRandom) BldNumParm(kParmRecordNumber, number);
      BldNumParm(kParmReadOptions, options);
      BldNumParm(kParmRecordLength, wanted);
    });
  }
  RelReply write(uint32_t id, uint32_t number, std::string record) {
    return send(id, kFnWriteRandom, &record, [&] { BldNumParm(kParmRecordNumber, number); });
  }
  std::string pattern(size_t size) {
    std::string bytes;
    for (size_t i = 0; i < size; ++i) bytes += static_cast<char>('A' + i % 26);
    return bytes;
  }
};

TEST_F(PositionalTest, OpenChecks) {
  struct Case {
    const char* what;
    uint32_t flags;
    uint32_t length;
    std::function<void()> extra;
    FmResultCode result;
  };
  const Case cases[] = {
      {"not exclusive", kPosRead & ~kFlagExclusive, 10, {}, 0x2194},
      {"read-write without output", kPosWrite & ~kFlagOutput, 10, {}, 0x2194},
      {"rewrite right", kPosRead | kFlagRewriteRight, 10, {}, 0x2194},
      {"variable", kPosWrite | 0x400000, 10, {}, 0x2294},
      {"minimum differs", kPosWrite, 10, [] { BldNumParm(kParmMinRecord, 9); }, 0x2294},
      {"length too long", kPosWrite, 70000, {}, 0x2394},
      {"length 0", kPosWrite, 0, {}, 0x2394},
      {"block parameters", kPosWrite, 10, [] { BldNumParm(kParmBlockBytes, 100); BldNumParm(kParmBlockRecords, 2); }, 0x2594},
  };
  for (const Case& c : cases) EXPECT_EQ(open_positional(c.flags, c.length, c.extra).result, c.result) << c.what;
}

TEST_F(PositionalTest, ReadsByNumberNextAndSpans) {
  std::string bytes = pattern(1000);
  put_file(bytes, "data.pos");
  RelReply opened = open_positional(kPosRead, 300);
  ASSERT_EQ(opened.result, kFmOk);
  EXPECT_EQ(opened.number, 3u);
  uint32_t id = opened.length;
  std::string record;
  RelReply reply = read(id, kFnReadNext, record, 300);
  EXPECT_EQ(reply.result, kFmOk);
  EXPECT_EQ(record, bytes.substr(0, 300));
  EXPECT_EQ(read(id, kFnReadRandom, record, 300, 4).result, 0x0023u);
  EXPECT_EQ(read(id, kFnReadNext, record, 300).result, 0x0096u) << "a failed READ leaves no position";
  EXPECT_EQ(read(id, kFnReadRandom, record, 300, 0).result, 0x0023u);
  reply = read(id, kFnReadRandom, record, 500, 3, 0x01);
  EXPECT_EQ(reply.result, kFmOk);
  EXPECT_EQ(reply.length, 400u) << "only bytes of the file come back";
  EXPECT_EQ(record, bytes.substr(600, 400));
  EXPECT_EQ(read(id, kFnReadNext, record, 300).result, 0x0010u);
  ASSERT_EQ(read(id, kFnReadRandom, record, 300, 1).result, kFmOk);
  EXPECT_EQ(read(id, kFnReadNext, record, 300).length, 300u);
  EXPECT_EQ(record, bytes.substr(300, 300));
  // Without the span option one record at most; pool and direct reads agree.
  for (uint32_t wanted : {10u, 200u, 290u, 1000u}) {
    reply = read(id, kFnReadRandom, record, wanted, 2);
    EXPECT_EQ(record, bytes.substr(300, std::min(wanted, 300u))) << wanted;
  }
  EXPECT_EQ(send(id, kFnRewriteRandom, &record).result, 0x0790u);
  EXPECT_EQ(close(client_, id), kFmOk);

  put_file(pattern(70000), "data.pos");
  id = open_positional(kPosRead, 100).length;
  reply = read(id, kFnReadRandom, record, 0x10000, 1, 0x01);
  EXPECT_EQ(reply.length, 65500u);
  EXPECT_EQ(close(client_, id), kFmOk);
}

TEST_F(PositionalTest, WritesEmptyTheFileAndStoreWholeRecords) {
  put_file(pattern(900), "data.pos");
  RelReply opened = open_positional(kPosWrite, 300);
  ASSERT_EQ(opened.result, kFmOk);
  EXPECT_EQ(opened.number, 0u);
  uint32_t id = opened.length;
  EXPECT_EQ(write(id, 1, "short").result, 0x0397u);
  EXPECT_EQ(write(id, 1, std::string(301, 'x')).result, 0x0497u);
  EXPECT_EQ(write(id, 0, std::string(300, 'x')).result, 0x0124u);
  ASSERT_EQ(write(id, 1, std::string(300, '1')).result, kFmOk);
  ASSERT_EQ(write(id, 3, std::string(300, '3')).result, kFmOk);
  std::string record;
  ASSERT_EQ(read(id, kFnReadRandom, record, 300, 3).result, kFmOk) << "written blocks are read back";
  EXPECT_EQ(record, std::string(300, '3'));
  ASSERT_EQ(write(id, 10, std::string(300, 'X')).result, kFmOk);
  make_current(id);
  EXPECT_EQ(file_state().record_count, 10u);
  EXPECT_EQ(send(id, kFnRewriteRandom, &record).result, 0x0190u);
  EXPECT_EQ(close(client_, id), kFmOk);
  std::string expected = std::string(300, '1') + std::string(300, '\0') + std::string(300, '3') +
                         std::string(1800, '\0') + std::string(300, 'X');
  EXPECT_EQ(contents("data.pos"), expected);
}

}  // namespace
}  // namespace filekeeper::relative
