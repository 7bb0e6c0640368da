// READ next of sequential files by the short path (FileManagerReadInSequence):
// the same records and the same answers as the READ message, record by
// record to the end and past it.
#include "files/manager/sequential/tests/sequential_test_support.h"

namespace filekeeper::sequential {
namespace {

class ShortReadsTest : public SequentialTest {
 protected:
  // Every answer of READs into areas of `area` bytes until two failures in
  // a row (the end, then what a READ after the end answers), each as
  // "result/information/record".
  std::vector<std::string> answers(bool short_path, const SeqFile& file, uint32_t area,
                                   uint8_t function = kFnReadNext) {
    std::vector<std::string> seen;
    uint32_t id = open_ok(file);
    int failures = 0;
    for (int i = 0; i < 20 && failures < 2; ++i) {
      std::string record(area, '\xEE');
      FmReadAnswer answer{0xDEAD, 0xBEEF, 0xFFFF};
      if (short_path) {
        EXPECT_EQ(FileManagerReadInSequence(client_, id, function, record.data(), area, kNoLockRead, &answer), 1);
        if (answer.result == kFmOk) record.resize(answer.length);
      } else {
        SeqReply reply = send(id, function, &record, [] { BldNumParm(kParmReadOptions, kNoLockRead); });
        answer = {reply.result, reply.information, reply.length};
      }
      failures = answer.result == kFmOk ? 0 : failures + 1;
      seen.push_back(std::to_string(answer.result) + "/" + std::to_string(answer.information) + "/" +
                     (answer.result == kFmOk ? record : std::to_string(answer.length)));
    }
    EXPECT_EQ(close(client_, id), kFmOk);
    return seen;
  }
};

TEST_F(ShortReadsTest, ReadsAndAnswersAsTheMessageDoes) {
  const std::string variable =
      std::string("\x03\0\0\0abc\x03\0\0\0", 11) + std::string("\x05\0\0\0vwxyz\x05\0\0\0", 13);
  struct Case {
    const char* what;
    std::string bytes;
    SeqFile file;
    uint32_t area;
    uint8_t function;
  } cases[] = {
      {"fixed records", "aaaabbbbcccc", {.flags = kReadFlags, .max_record = 4}, 4, kFnReadNext},
      {"variable records, one cut", variable, {.flags = kReadFlags | kVariableFlag, .max_record = 8, .min_record = 1},
       4, kFnReadNext},
      {"lines padded", "ab\r\ncdef\r\n", {.flags = kReadFlags | kVariableFlag, .form = 1, .min_record = 0}, 6,
       kFnReadNext},
      {"READ previous", "aaaabbbb", {.flags = kReadFlags, .max_record = 4}, 4, kFnReadPrevious},
      {"an area beyond the longest record", "aaaa", {.flags = kReadFlags, .max_record = 4}, 40000, kFnReadNext},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_file(c.bytes);
    std::vector<std::string> by_message = answers(false, c.file, c.area, c.function);
    EXPECT_EQ(answers(true, c.file, c.area, c.function), by_message);
    EXPECT_GE(by_message.size(), 2u);
  }
  // The second record cut to the area, then the end, twice.
  put_file(variable);
  const std::string cut = std::to_string(kFmRecordCut), end = std::to_string(kFmEndOfFile) + "/0/0";
  EXPECT_EQ(answers(true, cases[1].file, 4), (std::vector<std::string>{"0/0/abc", "0/" + cut + "/vwxy", end, end}));
}

}  // namespace
}  // namespace filekeeper::sequential
