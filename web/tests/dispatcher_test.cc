// The dispatcher of the short entry names runs the longer twin inside the
// short name's own trace lines.
#include <gtest/gtest.h>

#include "web/frame/entry_frame.h"
#include "web/frame/request_lifecycle.h"
#include "web/tests/web_harness.h"

namespace {

using namespace web_testing;

// Chooses how twin_entry ends. It is a global because the entry's signature leaves no room for a
// test's own argument; set it before each dispatch.
int32_t twin_result = 0;

// The flow lines of the log, without the numbered messages.
std::vector<std::string> flow_of(const TraceLog& log) {
  std::vector<std::string> lines;
  for (const auto& line : log.texts()) {
    if (line.find("COB-") == std::string::npos) lines.push_back(line);
  }
  return lines;
}

// Plays the longer entry: it traces one line of its own, then succeeds or fails with the number in
// twin_result.
int32_t twin_entry(WBSUB_WORK_AREA* work) {
  return websub::run_entry(work, "WBSUB_GET_VALUE_XX", [](WBSUB_WORK_AREA* w, WBSUB_INTERNAL_AREA* area) {
    websub::WBSUB_TRACE(w, "twin at work", 3);
    return twin_result == 0 ? 0 : websub::entry_failure(w, area, twin_result);
  });
}

// A twin that fails with 3002 makes the dispatcher return -1, while the number itself stays in
// WBSUB_RESULT.
TEST(DispatcherTest, ShortNameLinesEncloseTheTwinsFrame) {
  struct Case {
    int32_t twin;
    int32_t result;
    const char* last;
  } cases[] = {{0, 0, "03 WBSUB_GET_VALUE end"}, {3002, -1, "03 WBSUB_GET_VALUE error end"}};
  for (const auto& c : cases) {
    TraceLog log(Form::kIsapi, "3");
    int dummy = 0;
    WBSUB_WORK_AREA work{};
    work.WBSUB_SERVER_CONTEXT = &dummy;
    twin_result = c.twin;
    as_program([&] {
      ASSERT_EQ(websub::init_request(&work), 0);
      EXPECT_EQ(websub::WBSUB_DISPATCH(&work, "WBSUB_GET_VALUE", &twin_entry), c.result);
      EXPECT_EQ(work.WBSUB_RESULT, c.twin);
      websub::free_request(&work);
    });
    auto lines = flow_of(log);
    // After the five lines of INIT on a request without a method.
    ASSERT_GE(lines.size(), 11u);
    // Entries 5 to 8 are the short name's start and the twin's three lines; entry 9 must be the
    // short name's end, and free_request adds at least one more, hence the 11 above.
    std::vector<std::string> flow(lines.begin() + 5, lines.begin() + 9);
    EXPECT_EQ(flow, (std::vector<std::string>{"03 WBSUB_GET_VALUE start", "03 WBSUB_GET_VALUE_XX start",
                                              "03 twin at work",
                                              c.twin ? "03 WBSUB_GET_VALUE_XX error end" : "03 WBSUB_GET_VALUE_XX end"}));
    EXPECT_EQ(lines[9], c.last) << testing::PrintToString(lines);
  }
}

// Without init_request the dispatcher fails with 1100 and still closes its own pair of lines. No
// twin line may stand between them.
TEST(DispatcherTest, ShortNameOnAnUninitialisedAreaStopsBeforeTheTwin) {
  TraceLog log(Form::kIsapi, "3");
  int dummy = 0;
  WBSUB_WORK_AREA work{};
  work.WBSUB_SERVER_CONTEXT = &dummy;
  as_program([&] { EXPECT_EQ(websub::WBSUB_DISPATCH(&work, "WBSUB_GET_VALUE", &twin_entry), -1); });
  EXPECT_EQ(work.WBSUB_RESULT, 1100);
  EXPECT_EQ(flow_of(log), (std::vector<std::string>{"03 WBSUB_GET_VALUE start", "03 WBSUB_GET_VALUE error end"}));
}

}  // namespace
