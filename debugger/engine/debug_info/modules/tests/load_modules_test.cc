#include "debugger/engine/debug_info/modules/load_modules.h"

#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/pool_inspection.h"
#include "debugger/engine/tests/engine_fixture.h"

namespace debugengine::testing {
namespace {

using LoadModulesTest = EngineTest;
using ::testing::ElementsAre;

TEST_F(LoadModulesTest, IdsOnlyGrowSoAFreedModulesIdNamesNoOtherModule) {
  load_module* head = nullptr;
  load_module* first = lm_create(3, "PROG", "prog.exe", "/tmp/prog.exe", 0x400000, 0x410000, 1);
  lm_add(&head, first);
  load_module* second = lm_create(3, "SUB", nullptr, nullptr, 0x500000, 0x510000, 1);
  lm_add(&head, second);
  EXPECT_EQ(lm_id(first), 1);
  EXPECT_EQ(lm_id(second), 2);
  EXPECT_EQ(lm_unlink(&head, second), second);
  EXPECT_EQ(lm_next(second), nullptr);
  load_module* third = lm_create(3, "OTHER", nullptr, nullptr, 0, 0, 0);
  lm_add(&head, third);
  EXPECT_EQ(lm_id(third), 3);
  EXPECT_EQ(lm_first(&head), third);
  EXPECT_EQ(lm_next(third), first);

  EXPECT_EQ(lm_unlink(&head, second), second);  // not in the list: unchanged
  EXPECT_EQ(lm_first(&head), third);
  EXPECT_EQ(std::string(text_bytes(lm_name(first)), lm_name(first)->length), "PROG");
  EXPECT_STREQ(lm_path_name(first), "/tmp/prog.exe");
  EXPECT_EQ(lm_file_name(second), nullptr);
  lm_free_chain(second);
  lm_free_chain(head);
  EXPECT_TRUE(pool_chunks(3).empty());
}

TEST_F(LoadModulesTest, VisitsCountLoadedModulesAndStopOnTheVisitorsAnswer) {
  load_module* head = nullptr;
  for (int loaded : {1, 0, 1, 1}) lm_add(&head, lm_create(3, "M", nullptr, nullptr, 0, 0, loaded));
  uint32_t count = 0;
  EXPECT_EQ(lm_visit(head, nullptr, nullptr, &count), 1);
  EXPECT_EQ(count, 3u);

  struct Case {
    int answer, result;
    uint32_t count;
  } cases[] = {{1, 1, 3}, {0, 0, 1}, {2, 100, 1}};
  for (const Case& c : cases) {
    std::vector<uint16_t> seen;
    struct State {
      int answer;
      std::vector<uint16_t>* seen;
    } state{c.answer, &seen};
    EXPECT_EQ(lm_visit(head, [](uint16_t id, void* user) {
                auto* s = static_cast<State*>(user);
                s->seen->push_back(id);
                return s->answer;
              }, &state, &count),
              c.result);
    EXPECT_EQ(count, c.count);
    if (c.answer == 1) {
      EXPECT_THAT(seen, ElementsAre(4, 3, 1));
    }
  }
}

TEST_F(LoadModulesTest, UnitsAreCountedAndPutFirst) {
  load_module* record = lm_create(3, "M", nullptr, nullptr, 0, 0, 1);
  prg_node a{}, b{};
  lm_add_tu(record, &a);
  lm_add_tu(record, &b);
  EXPECT_EQ(a.unit.tu_ordinal, 1);
  EXPECT_EQ(b.unit.tu_ordinal, 2);
  EXPECT_EQ(lm_first_tu(record), &b);
  EXPECT_EQ(b.next, &a);
}

TEST_F(LoadModulesTest, NoMemoryForARecordEndsTheCallWithMinusThree) {
  set_chunk_source([](size_t) -> void* { return nullptr; });
  EXPECT_EQ(call([] { lm_create(3, "M", "m", "m", 0, 0, 1); }), -3);
}

TEST_F(LoadModulesTest, FreeingAPositionFreesItsNamesAndRouteAndClearsIt) {
  stmt_pos position{};
  svc_free_position(&position);  // a cleared position: cleared again
  EXPECT_EQ(position.route_next, nullptr);

  position.section_name = svc_make_name(1, 0, "S", 4);
  position.paragraph_name = svc_make_name(1, 0, "P", 4);
  stmt_pos** link = &position.route_next;
  for (int i = 0; i < 3; ++i) {
    *link = static_cast<stmt_pos*>(svc_alloc(sizeof(stmt_pos), kSparePool, 1, 0));
    (*link)->section_name = svc_make_name(2, 0, "SS", 4);
    link = &(*link)->route_next;
  }
  position.line = 7;
  svc_free_position(&position);
  EXPECT_EQ(position.line, 0u);
  EXPECT_EQ(position.section_name, nullptr);
  EXPECT_TRUE(pool_chunks(4).empty());
}

}  // namespace
}  // namespace debugengine::testing
