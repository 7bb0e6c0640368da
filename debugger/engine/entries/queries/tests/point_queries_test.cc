// How a breakpoint subcommand was given, asked by its ID (DBQ_GOPI): the
// records the breakpoint bookkeeping keeps for DBQ_BRK calls, with and
// without statement kinds and a condition, and IDs no record holds.
#include <cstring>

#include "debugger/engine/points/breakpoints/point_book.h"
#include "debugger/engine/tests/query_fixture.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

class PointQueryTest : public UnitQueryTest {
 protected:
  // A record as DBQ_BRK makes it: its ID.
  uint16_t record(uint16_t location_kind, std::vector<uint16_t> kinds, const std::string& condition,
                  uint32_t interval) {
    std::vector<uint16_t> list{static_cast<uint16_t>(kinds.size())};
    list.insert(list.end(), kinds.begin(), kinds.end());
    std::vector<uint16_t> text((condition.size() + 3) / 2 + 1, 0);
    auto* counted = reinterpret_cast<counted_text*>(text.data());
    counted->length = static_cast<uint16_t>(condition.size());
    std::memcpy(text_bytes(counted), condition.data(), condition.size());
    parsed_cmd operand{};
    uint16_t id = 0;
    call([&] {
      id = pnt_make_record(location_kind, kinds.empty() ? nullptr : reinterpret_cast<code_list*>(list.data()),
                           condition.empty() ? nullptr : counted, &operand, nullptr, interval);
    });
    return id;
  }
};

TEST_F(PointQueryTest, TheOperandOfABreakpointSubcommand) {
  const uint16_t full = record(0x14, {302, 339, 1009}, "A = 1", 7);
  const uint16_t bare = record(1, {}, "", 0);
  ASSERT_NE(full, 0);
  ASSERT_NE(bare, 0);
  struct row {
    uint32_t id;
    int16_t result;
    uint16_t kind;
    std::vector<uint16_t> kinds;  // empty: STC null
    const char* condition;
    uint32_t interval;
  };
  const row rows[] = {
      {full, 0, 4, {302, 339, 1009}, "A = 1", 7},
      {bare, 0, 1, {}, nullptr, 0},
      {0x10000u + full, 0, 4, {302, 339, 1009}, "A = 1", 7},  // the low 16 bits of the slot
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.id);
    ERR* err = kUntouched;
    uint16_t kind = 0x7777;
    STC* stc = reinterpret_cast<STC*>(0x77);
    char* condition = reinterpret_cast<char*>(0x77);
    uint32_t interval = 0x7777;
    ASSERT_EQ(DBQ_GOPI(session_, &err, r.id, &kind, &stc, &condition, &interval), r.result);
    EXPECT_EQ(err, nullptr);
    EXPECT_EQ(kind, r.kind);
    std::vector<uint16_t> kinds;
    for (uint16_t i = 0; stc != nullptr && i < stc->count; ++i) kinds.push_back(stc->entries[i]);
    EXPECT_EQ(stc == nullptr, r.kinds.empty());
    EXPECT_EQ(kinds, r.kinds);
    EXPECT_EQ(text(condition), text(r.condition));
    EXPECT_EQ(interval, r.interval);
  }
  // IDs no record holds: 53256, the outputs untouched.
  for (uint32_t id : {0u, 99u, 65535u}) {
    SCOPED_TRACE(id);
    ERR* err = kUntouched;
    uint16_t kind = 0x7777;
    STC* stc = reinterpret_cast<STC*>(0x77);
    char* condition = nullptr;
    uint32_t interval = 0;
    ASSERT_EQ(DBQ_GOPI(session_, &err, id, &kind, &stc, &condition, &interval), 1);
    EXPECT_THAT(message_numbers(err), ElementsAre(53256));
    EXPECT_EQ(kind, 0x7777);
    EXPECT_EQ(stc, reinterpret_cast<STC*>(0x77));
  }
  // A missing output place, a foreign handle, the caller's allocator
  // failing at each of its calls.
  ERR* err = kUntouched;
  uint16_t kind = 0;
  STC* stc = nullptr;
  char* condition = nullptr;
  uint32_t interval = 0;
  EXPECT_EQ(DBQ_GOPI(session_, &err, full, &kind, nullptr, &condition, &interval), -1);
  EXPECT_EQ(DBQ_GOPI(nullptr, &err, full, &kind, &stc, &condition, &interval), 2);
  EXPECT_EQ(err, kUntouched);
  for (int n : {1, 2}) {
    counted_allocator::reset(n);
    EXPECT_EQ(DBQ_GOPI(session_, &err, full, &kind, &stc, &condition, &interval), -2);
  }
  counted_allocator::reset(0);
  expect_work_pools_empty();
}

}  // namespace
}  // namespace debugengine::testing
