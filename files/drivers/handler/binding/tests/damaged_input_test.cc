// Damaged input under the sanitizers: ASSIGN texts and information files
// mutated from good ones, and a handler answering random status bytes. Each
// OPEN either succeeds or fails with a result and detail text of its own.

#include <fstream>
#include <random>

#include "files/drivers/handler/tests/handler_test_fixture.h"

namespace handler_testing {
namespace {

using namespace handlerdrivers;

std::string mutated(std::string text, std::mt19937& random) {
  static const std::string kPieces[] = {"\"", ",", " ", "(", ")", "INF(", "\0", "[EXFH]", "\n", "=",
                                        "@ZEV_EXFH_API", std::string(1100, 'L'), "\xFF"};
  int edits = 1 + static_cast<int>(random() % 4);
  for (int i = 0; i < edits; ++i) {
    size_t at = text.empty() ? 0 : random() % (text.size() + 1);
    const std::string& piece = kPieces[random() % std::size(kPieces)];
    switch (random() % 3) {
      case 0: text.insert(at, piece); break;
      case 1: text.erase(at, random() % 6); break;
      default: text.replace(at, std::min<size_t>(piece.size(), text.size() - std::min(at, text.size())), piece);
    }
  }
  return text;
}

class DamagedInputTest : public HandlerTest {
 protected:
  // The OPEN's outcome is one of those it may have; the file is closed again.
  // `seen` counts the outcomes: opened, 141, 142, no name.
  void open_and_check(HandlerFile& file, int seen[4]) {
    int32_t opened = open(file);
    seen[0] += opened == 0;
    seen[1] += file.block.result_code == kLoadFailed;
    seen[2] += file.block.result_code == kInformationFileFailed;
    seen[3] += file.acb.result == kNoName;
    if (opened == 0) {
      EXPECT_EQ(file.acb.state & kStateFailed, 0);
      EXPECT_EQ(close(file), 0);
      return;
    }
    ASSERT_EQ(opened, -1);
    ASSERT_TRUE(file.acb.state & kStateFailed);
    std::string detail = file.detail_text();
    switch (file.block.result_code) {
      case 0:
        // No binding failure: no name, or the handler's status.
        EXPECT_TRUE(file.acb.result == kNoName || file.acb.result == kNotFound || file.acb.result > 0x3000)
            << std::hex << file.acb.result;
        break;
      case kLoadFailed: EXPECT_EQ(detail, "LOAD-EXFH "); break;
      case kInformationFileFailed: EXPECT_EQ(detail, "EXFH-INF  "); break;
      default: ADD_FAILURE() << "result " << file.block.result_code;
    }
  }
};

TEST_F(DamagedInputTest, MutatedAssignTextsAndInformationFiles) {
  std::mt19937 random(20261218);
  std::string inf = folder_.file("exfh.inf");
  const std::string good_information = "[EXFH]\n@ZEV_EXFH_API=exfhandler\n@ZEV_EXFH_LOAD=exfhandler\n";
  const std::string seeds[] = {"DATA.DAT,EXFH,INF(" + inf + ")", "\"A,B\" , EXFH , INF( " + inf + " )",
                               "  NAME  ,EXFH,INF(" + inf + "   )", std::string(1030, 'N') + ",EXFH"};
  int seen[4] = {};
  for (int round = 0; round < 400; ++round) {
    std::ofstream(inf, std::ios::trunc) << (round % 3 == 0 ? good_information : mutated(good_information, random));
    HandlerFile file(mutated(seeds[round % std::size(seeds)], random));
    file.acb.name_source = (round % 2 == 0) ? 3 : 4;
    file.description.name_kind = file.acb.name_source;
    SCOPED_TRACE(file.assign);
    open_and_check(file, seen);
  }
  // The run reached every outcome.
  for (int count : seen) EXPECT_GT(count, 0);
}

TEST_F(DamagedInputTest, HandlerAnsweringRandomStatusBytes) {
  std::mt19937 random(53);
  std::string statuses;
  for (int i = 0; i < 600; ++i) statuses.push_back(static_cast<char>(1 + random() % 255));
  script(statuses.c_str());
  for (int round = 0; round < 100; ++round) {
    HandlerFile file("DATA.DAT,EXFH");
    file.block.open_mode = static_cast<uint8_t>(1 + round % 4);
    file.acb.options_2 = (round % 2) ? kCreateWhenAbsent : 0;
    int32_t opened = open(file);
    if (opened != 0) {
      EXPECT_NE(file.acb.result, 0);
      EXPECT_EQ(visf(kErrorFieldText, &file.acb, file.acb.result), 2);
      EXPECT_EQ(std::string(file.detail, 6), "ERFLD=");
      continue;
    }
    file.rpl.sub_code = 1;
    file.call()->entry(reinterpret_cast<const uint8_t*>("\xFA\xF5"), file.record());
    ASSERT_EQ(visf(kTakeHandlerStatus, &file.rpl), 0);
    if (file.rpl.answer != 0) {
      EXPECT_EQ(visf(kFeedbackText, &file.rpl, file.rpl.answer), 3);
      EXPECT_EQ(std::string(file.rpl_detail, 5), "FDBK=");
    }
    // A CLOSE that fails keeps the binding; closing once more ends it.
    for (int attempt = 0; attempt < 300 && close(file) != 0; ++attempt) {
    }
  }
}

}  // namespace
}  // namespace handler_testing
