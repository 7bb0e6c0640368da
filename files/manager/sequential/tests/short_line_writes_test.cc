// WRITE of sequential files by the short path (FileManagerWriteInSequence):
// the same bytes and the same answers as the WRITE message, line by line,
// and what it leaves to the message.
#include "files/manager/requests/open_files.h"
#include "files/manager/sequential/tests/sequential_test_support.h"

namespace filekeeper::sequential {
namespace {

constexpr uint32_t kNoAdvancing = 0x181;  // the value of a request without parameter 27

struct ShortLine {
  std::string record;
  uint32_t advancing = kNoAdvancing;
};

class ShortLineWritesTest : public SequentialTest {
 protected:
  // One WRITE by the message (parameter 27 as the layer sends it: three
  // bytes, least significant first, absent for kNoAdvancing) or by the
  // short path; its answer as the scan of the message gives it.
  FmWriteAnswer write_by(bool short_path, uint32_t file, ShortLine line) {
    if (short_path) {
      FmWriteAnswer answer{0xDEAD, 0xBEEF};
      EXPECT_EQ(FileManagerWriteInSequence(client_, file, line.record.data(),
                                           static_cast<uint32_t>(line.record.size()), line.advancing, &answer),
                1);
      return answer;
    }
    std::optional<std::string> bytes;
    if (line.advancing != kNoAdvancing) {
      bytes = std::string{static_cast<char>(line.advancing), static_cast<char>(line.advancing >> 8),
                          static_cast<char>(line.advancing >> 16)};
    }
    SeqReply reply = send(file, kFnWriteSequential, &line.record, [&] {
      if (bytes) BldStrParm(kParmAdvancing, 3, bytes->data());
    });
    return {reply.result, reply.information};
  }

  // The file a script of WRITEs leaves, and their answers.
  struct Outcome {
    std::string bytes;
    std::vector<FmResultCode> answers;
  };
  Outcome run(bool short_path, const SeqFile& file, const std::vector<ShortLine>& lines) {
    Outcome outcome;
    uint32_t id = open_ok(file);
    for (const ShortLine& line : lines) {
      FmWriteAnswer answer = write_by(short_path, id, line);
      EXPECT_EQ(answer.information, 0u);
      outcome.answers.push_back(answer.result);
    }
    EXPECT_EQ(close(client_, id), kFmOk);
    outcome.bytes = contents();
    return outcome;
  }
};

SeqFile line_file(bool print, uint16_t page = 0, uint16_t longest = 0, uint16_t options = 0) {
  SeqFile file{.flags = kOutputFlags | kVariableFlag | (print ? kPrintFlag : 0), .form = 1, .min_record = 2};
  file.extra = [=] {
    BldNumParm(kParmLongestLine, longest);
    BldNumParm(kParmPageLength, page);
    BldNumParm(kParmPrintOptions, options);
  };
  return file;
}

// Scripts of the line writer's rules (advancing before and after, pages of
// form feeds and of line feeds, cut lines, control characters) and of the
// WRITE's refusals, each run both ways.
TEST_F(ShortLineWritesTest, WritesAndAnswersAsTheMessageDoes) {
  std::vector<ShortLine> report;
  for (int i = 0; i < 130; ++i) {
    // A page eject every 60 lines among lines after, before and of none.
    uint32_t advancing = i % 60 == 0 ? 0x04 : i % 7 == 0 ? 0x201 : i % 11 == 0 ? 0x80 : 0x181;
    report.push_back({"LINE " + std::to_string(i) + std::string(i % 40, '.'), advancing});
  }
  const std::vector<ShortLine> refusals = {
      {"fine"},
      {std::string(101, 'L')},   // above the maximum: 0x0497
      {"x"},                     // below the minimum: 0x0397
      {"a\nb"},                  // a line feed in a line of a plain line file: 0x0197
      {"after the refusals", 0x381},
  };
  struct Case {
    const char* what;
    SeqFile file;
    std::vector<ShortLine> lines;
  } cases[] = {
      {"a report on pages of 60 lines", line_file(true, 60), report},
      {"pages of line feeds, lines cut to 20", line_file(true, 25, 20, 0x40 | 0x10), report},
      {"a plain line file", line_file(false), refusals},
  };
  for (const Case& c : cases) {
    Outcome message = run(false, c.file, c.lines);
    Outcome short_path = run(true, c.file, c.lines);
    EXPECT_EQ(short_path.bytes, message.bytes) << c.what;
    EXPECT_EQ(short_path.answers, message.answers) << c.what;
  }
  Outcome refused = run(true, line_file(false), refusals);
  EXPECT_EQ(refused.answers, (std::vector<FmResultCode>{kFmOk, 0x0497, 0x0397, 0x0197, kFmOk}));
  EXPECT_EQ(refused.bytes, "fine\r\nafter the refusals\r\n\n\n");
}

TEST_F(ShortLineWritesTest, RefusesWhatTheOpenMayNotWrite) {
  put_file("old line\r\n");
  uint32_t id = open_ok({.flags = kReadFlags, .form = 1});
  ShortLine line{"new line"};
  EXPECT_EQ(write_by(true, id, line).result, write_by(false, id, line).result);
  EXPECT_NE(write_by(true, id, line).result, kFmOk);
  EXPECT_EQ(close(client_, id), kFmOk);
  EXPECT_EQ(contents(), "old line\r\n");
}

// What the short path leaves to the message answers 0 and touches neither
// the file nor the answer.
TEST_F(ShortLineWritesTest, DeclinesWhatMustGoAsAMessage) {
  uint32_t id = open_ok(line_file(false));
  FmFile* shared = find_open_record(id)->file;
  std::string record = "LINE";
  auto write_as = [&](FmClient* client, uint32_t file, FmWriteAnswer* answer) {
    return FileManagerWriteInSequence(client, file, record.data(), 4, kNoAdvancing, answer);
  };
  static char log_name[] = "requests.log";
  const std::pair<const char*, std::function<int32_t(FmWriteAnswer*)>> cases[] = {
      {"a file id never issued", [&](FmWriteAnswer* a) { return write_as(client_, 0, a); }},
      {"a file id whose slot moved on", [&](FmWriteAnswer* a) { return write_as(client_, id + 0x10000, a); }},
      {"a client that is not on the list",
       [&](FmWriteAnswer* a) { return write_as(reinterpret_cast<FmClient*>(&record), id, a); }},
      {"a file whose requests are logged",
       [&](FmWriteAnswer* a) {
         shared->os.log_path = log_name;
         int32_t served = write_as(client_, id, a);
         shared->os.log_path = nullptr;
         return served;
       }},
      {"no answer to fill", [&](FmWriteAnswer*) { return write_as(client_, id, nullptr); }},
  };
  for (const auto& [what, call] : cases) {
    FmWriteAnswer answer{0x1234, 0x5678};
    EXPECT_EQ(call(&answer), 0) << what;
    EXPECT_EQ(answer.result, 0x1234u) << what;
  }
  EXPECT_EQ(close(client_, id), kFmOk);
  EXPECT_EQ(contents(), "");
}

}  // namespace
}  // namespace filekeeper::sequential
