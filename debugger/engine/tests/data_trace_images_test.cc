// Data traces on the data references debuggee (tests/display_fixture.h):
// the image DBQ_DTR gives against DBQ_LIST's, and each later fetch against
// the kept image as the debuggee's bytes are changed under it: one byte,
// nothing, a length, a group set in format 2 and fetched in format 0, and
// an item that cannot be fetched.
#include <cstdlib>
#include <string>
#include <vector>

#include "debugger/engine/data_traces/data_traces.h"
#include "debugger/engine/tests/display_fixture.h"
#include "debugger/engine/tests/trace_call.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct set_trace {
  int16_t result = -9;
  uint16_t id = 0, state = 0xFFFF;
  std::vector<message> messages;
  std::vector<uint32_t> dat;
  std::vector<std::string> names;
  std::string data;
  bool has_dts = true;
};

// One DTE entry: its state, the number of DNM entries and the value bytes.
struct changed {
  uint16_t id, state;
  size_t names;
  std::string data;
  bool operator==(const changed&) const = default;
};
void PrintTo(const changed& c, std::ostream* out) {
  *out << c.id << ":" << c.state << " names " << c.names << " data '" << c.data << "'";
}

class DataTraceImagesTest : public DisplayTest {
 protected:
  set_trace dtr(const std::string& operand, uint16_t format) {
    test_block block("DTR", operand, {"IN(INNER)"});
    set_trace out;
    trace_call call;
    call.id = out.id;
    call.state = out.state;
    out.result = call.run(&session_, block.block(), format);
    out.id = call.id;
    out.state = call.state;
    out.messages = messages_of(call.err);
    const uint32_t* dat = call.dat;
    const caller_name_list* dnm = call.dnm;
    if (dat != nullptr) out.dat.assign(dat, dat + dat[0] / 4);
    for (uint16_t n = 0; dnm != nullptr && n < dnm->count; ++n) out.names.push_back(name_text(dnm->entries[n], n == 0));
    if (call.data != nullptr && dat != nullptr) out.data.assign(static_cast<const char*>(call.data), dat[1]);
    out.has_dts = call.dts != nullptr;
    return out;
  }
  // Every trace fetched again, as at a statement point.
  std::vector<changed> evaluate() {
    std::vector<changed> out;
    EXPECT_EQ(call([&] {
                DTE* dte = nullptr;
                ASSERT_EQ(dtr_evaluate_all(nullptr, &dte), 1);
                for (uint32_t n = 0; dte != nullptr && n < dte->count; ++n) {
                  const dte_entry& entry = dte->entries[n];
                  EXPECT_EQ(entry.thread, 1u);
                  out.push_back({entry.id, entry.state, entry.dnm != nullptr ? entry.dnm->count : size_t{0},
                                 entry.data != nullptr && entry.dat != nullptr
                                     ? std::string(static_cast<const char*>(entry.data), entry.dat[1])
                                     : std::string("(none)")});
                }
              }),
              0);
    return out;
  }
  void TearDown() override {
    call([] { dtr_delete_all(); });
    DisplayTest::TearDown();
  }
  static void dtr_delete_all() {
    parsed_cmd all{};
    dtr_delete(&all);
  }
};

// The image given at the setting is DBQ_LIST's; a fetch that finds the
// same bytes reports nothing, one changed byte reports state 0 with the
// new value, and the next fetch of that value state 1 and nothing.
TEST_F(DataTraceImagesTest, OneChangedByteIsReportedOnceWithTheNewValue) {
  poke(84, "ABCDEF");
  const listed listed_now = list("VARLEN6", 0);
  const set_trace set = dtr("VARLEN6", 0);
  ASSERT_EQ(set.result, 0) << ::testing::PrintToString(set.messages);
  EXPECT_EQ(set.state, kTraceTaken);
  EXPECT_EQ(set.data, "ABCDEF");
  EXPECT_EQ(set.dat.size(), listed_now.dat.size());
  EXPECT_THAT(set.names, ElementsAre("|VARLEN6|||||"));
  EXPECT_FALSE(set.has_dts);
  EXPECT_THAT(evaluate(), IsEmpty());
  EXPECT_EQ(session_.data_traces->records->state, kTraceTaken);
  poke(86, "x");
  EXPECT_THAT(evaluate(), ElementsAre(changed{1, kTraceChanged, 1, "ABxDEF"}));
  EXPECT_THAT(evaluate(), IsEmpty());
  EXPECT_EQ(session_.data_traces->records->state, kTraceTaken);
  // A shorter value whose bytes all agree with the kept ones' is a change.
  poke(16, stored_integer(5, 4));
  EXPECT_THAT(evaluate(), ElementsAre(changed{1, kTraceChanged, 1, "ABxDE"}));
  poke(16, stored_integer(6, 4));
  EXPECT_THAT(evaluate(), ElementsAre(changed{1, kTraceChanged, 1, "ABxDEF"}));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// Format 2 lists the group as one item at the setting; the fetches after
// it use the kept bit 0 and list every member.
TEST_F(DataTraceImagesTest, AGroupSetInFormatTwoIsFetchedWithItsMembers) {
  const set_trace set = dtr("GRP", 2);
  ASSERT_EQ(set.result, 0) << ::testing::PrintToString(set.messages);
  EXPECT_THAT(set.names, ElementsAre("|GRP|||||"));
  EXPECT_EQ(set.dat.size(), 9u);
  EXPECT_EQ(session_.data_traces->flags, 0);
  EXPECT_THAT(evaluate(), IsEmpty());
  const std::string before = memory(64, 1);
  poke(64, before == "Q" ? "R" : "Q");
  const std::vector<changed> after = evaluate();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].state, kTraceChanged);
  EXPECT_EQ(after[0].names, 10u);
  EXPECT_EQ(after[0].data, memory(48, 48));
  // Format 1 is kept as bit 0: the member list stays folded.
  ASSERT_EQ(dtr("GRP", 1).result, 0);
  EXPECT_EQ(session_.data_traces->flags, 1);
}

// An item that cannot be fetched is no error: the evaluation's message
// number becomes the state, at the setting and at each fetch.
TEST_F(DataTraceImagesTest, AnItemThatCannotBeFetchedTakesItsMessagesState) {
  const set_trace set = dtr("BASEDNULL", 0);
  EXPECT_EQ(set.result, 0) << ::testing::PrintToString(set.messages);
  EXPECT_EQ(set.state, 12);
  EXPECT_TRUE(set.dat.empty());
  EXPECT_THAT(set.messages, IsEmpty());
  EXPECT_THAT(evaluate(), IsEmpty());
  EXPECT_EQ(session_.data_traces->records->state, 12);
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// A memory shortage anywhere answers -3 and keeps no trace; an ID handed
// out before it is used up, so the next setting gets the next one.
TEST_F(DataTraceImagesTest, AMemoryShortageAnswersMinusThreeAndUsesUpItsId) {
  static int chunks_left;
  auto failing = [](size_t size) -> void* { return chunks_left-- > 0 ? std::calloc(1, size) : nullptr; };
  uint16_t last_id = 0;
  bool done = false, used_up = false;
  for (int room = 0; room < 80 && !done; ++room) {
    SCOPED_TRACE(room);
    chunks_left = room;
    set_chunk_source(failing);
    const set_trace out = dtr("GRP", 0);
    set_chunk_source(nullptr);
    ASSERT_TRUE(out.result == 0 || out.result == -3)
        << out.result << ::testing::PrintToString(out.messages) << ::testing::PrintToString(internal_errors());
    if (out.id != 0) {
      EXPECT_EQ(out.id, last_id + 1);
      last_id = out.id;
      used_up = used_up || out.result == -3;
    }
    done = out.result == 0;
    if (!done) {
      EXPECT_EQ(session_.data_traces, nullptr);
    }
    expect_work_pools_empty();
  }
  EXPECT_TRUE(done);
  EXPECT_TRUE(used_up);
  EXPECT_NE(session_.data_traces, nullptr);
}

}  // namespace
}  // namespace debugengine::testing
