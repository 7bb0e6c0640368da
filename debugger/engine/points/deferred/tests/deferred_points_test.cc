// Operands parked for programs not loaded yet: counted against the
// session's maxima, copied for every program when given without one,
// deleted per program into deletion marks, and handed out to the change
// hooks when their program loads.
#include <cstring>
#include <string>
#include <vector>

#include "debugger/engine/points/breakpoints/point_book.h"
#include "debugger/engine/points/deferred/deferred_points.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/engine/tests/parsed_operands.h"
#include "debugger/engine/entries/session/start_settings.h"
#include "debugger/engine/points/breakpoints/point_counts.h"
#include "debugger/engine/points/deferred/deferred_state.h"
#include "debugger/engine/services/service_state.h"

namespace debugengine::testing {
namespace {

// Parks breakpoint operands through pnt_apply, then compares the return value, the rendered
// deferred list and the counters in ses_points() after each step. The helpers run engine code
// inside call(), which stands for one engine entry, while items() reads the session state between
// entries. brk() makes a new ID and applies one operand under it; load() drains the list as a
// loading program would. Copies made for other programs count like the operands given, so the
// expected totals are sums over all items plus the unqualified operands.
constexpr uint8_t kStatements = 1, kAll = 9;

class DeferredPointsTest : public EngineTest {
 protected:
  // The largest count these tests build up is 5, so 10 leaves room for all of them; the test of
  // the maximum lowers it to 1 itself.
  DeferredPointsTest() { ses_start().max_breakpoints = 10; }

  static name_record* name(const char* text) { return pool_name(text); }
  static parsed_cmd* operand(uint8_t code, const char* program, uint8_t location = kStatements) {
    return parsed_operand(code, program, location);
  }
  // Links the operands in place and returns the first. The vector must not be empty, since front()
  // has no element to give then.
  static parsed_cmd* chain(std::vector<parsed_cmd*> operands) {
    for (size_t i = 0; i + 1 < operands.size(); ++i) operands[i]->next = operands[i + 1];
    return operands.front();
  }
  // Makes the point record in an entry of its own, before the operand is applied. Two brk("P")
  // calls therefore park two operands under two different IDs.
  uint16_t new_id() {
    uint16_t id = 0;
    call([&] { id = pnt_make_record(1, nullptr, nullptr, nullptr, nullptr, 0); });
    return id;
  }
  // Returns pnt_apply's result: in these tests 0 when the operands were parked, 1 when nothing was
  // applied, 2 when a stop came after something was applied. The initial -1 shows through if the
  // entry ends before pnt_apply returns.
  int apply(parsed_cmd* operands, uint16_t id, std::vector<uint16_t>* messages = nullptr) {
    int result = -1;
    ERR* err = nullptr;  // the queued messages become the call's ERR
    call(
        [&] {
          // The message numbers have to be collected here, inside the entry, because the queue is
          // turned into the ERR when the entry ends.
          result = pnt_apply(operands, id);
          if (messages != nullptr)
            for (msg_item* m = ses_services().messages; m != nullptr; m = m->next) messages->push_back(m->number);
        },
        &err);
    return result;
  }
  int brk(const char* program, std::vector<uint16_t>* messages = nullptr) {
    return apply(operand(kPointBreak, program), new_id(), messages);
  }
  // What the category-11 hook receives for a loaded program: the
  // qualifications of the operands handed out.
  std::vector<std::string> load(const char* program) {
    std::vector<std::string> handed;
    call([&] {
      // Key, item and node are the state of the walk. Item and node start null and are passed back
      // unchanged to each dfr_add, which hands out one operand per call while it returns 1.
      dfr_key key{1, name(program), nullptr, nullptr};
      dfr_item* item = nullptr;
      dfr_node* node = nullptr;
      parsed_cmd* out = nullptr;
      uint16_t id = 0;
      while (dfr_add(kDeferredBreak, &key, &out, &item, &node, &id, 1) == 1) {
        const prog_qual* q = out->in_qual;
        handed.push_back(q != nullptr && q->name != nullptr ? std::string(name_bytes(q->name), q->name->length)
                                                            : std::string("*"));
      }
      // The key's name is used by each dfr_add call, so it can be freed only after the loop.
      nam_free(key.first);
    });
    return handed;
  }
  // The programs of the deferred breakpoint list, newest first ("!" marks
  // a deletion mark, ".part" a class part, ".*" a class as a whole), with
  // their operand counts.
  std::vector<std::string> items() const {
    std::vector<std::string> out;
    for (const dfr_item* item = ses_deferred().lists[0]; item != nullptr; item = item->next) {
      int count = 0;
      for (const dfr_node* n = item->operands; n != nullptr; n = n->next) ++count;
      // A named part wins over the class flag, so a FACTORY with two operands reads "C.FACTORY:2",
      // the class as a whole "C.*:1", and an emptied program "!P:0".
      std::string part = item->second != nullptr ? "." + std::string(name_bytes(item->second), item->second->length)
                                                 : std::string((item->flags & kItemClass) ? ".*" : "");
      out.push_back(std::string((item->flags & kItemDeletionMark) ? "!" : "") +
                    std::string(name_bytes(item->program), item->program->length) + part + ":" +
                    std::to_string(count));
    }
    return out;
  }
};

TEST_F(DeferredPointsTest, AParkedBreakpointIsHandedOutWhenItsProgramLoads) {
  EXPECT_EQ(brk("P"), 0);
  EXPECT_EQ(items(), std::vector<std::string>{"P:1"});
  EXPECT_EQ(ses_points().breakpoints_deferred, 1);
  EXPECT_TRUE(load("Q").empty()) << "another program";
  EXPECT_EQ(load("P"), std::vector<std::string>{"P"});
  EXPECT_TRUE(items().empty()) << "the item goes";
  EXPECT_EQ(ses_points().breakpoints_deferred, 0);
  EXPECT_EQ(ses_points().deferred_uses, nullptr) << "its ID released";
}

TEST_F(DeferredPointsTest, OperandsWithoutAProgramReachEveryProgram) {
  EXPECT_EQ(brk("P"), 0);
  EXPECT_EQ(brk(nullptr), 0);
  EXPECT_EQ(items(), std::vector<std::string>{"P:2"}) << "P's item got a copy";
  ASSERT_NE(ses_deferred().unqualified[0], nullptr);
  EXPECT_EQ(brk("Q"), 0);
  EXPECT_EQ(items(), (std::vector<std::string>{"Q:2", "P:2"})) << "Q seeded with a copy";
  // Five is P's two, Q's two and the unqualified original, which stays parked for programs still
  // to come.
  EXPECT_EQ(ses_points().breakpoints_deferred, 5);
  // A program nothing was parked for gets an item of copies, not counted.
  EXPECT_EQ(load("R"), std::vector<std::string>{"R"});
  EXPECT_EQ(ses_points().breakpoints_deferred, 5);
  // Both read "P" although one was given without a program: the copy was qualified with the
  // program's name. Handing out these two takes the count from 5 to 3.
  EXPECT_EQ(load("P"), (std::vector<std::string>{"P", "P"}));
  EXPECT_EQ(ses_points().breakpoints_deferred, 3);
}

TEST_F(DeferredPointsTest, DeletingAllOfAProgramLeavesAMarkThatALaterBreakpointRevives) {
  EXPECT_EQ(brk("P"), 0);
  EXPECT_EQ(brk("P"), 0);
  EXPECT_EQ(ses_points().breakpoints_deferred, 2);
  EXPECT_EQ(apply(operand(kPointBreakDelete, "P", kAll), 0), 1) << "deferred only: nothing applied";
  EXPECT_EQ(items(), std::vector<std::string>{"!P:0"});
  EXPECT_EQ(ses_points().breakpoints_deferred, 0);
  EXPECT_EQ(apply(operand(kPointBreakDelete, "S", kAll), 0), 1);
  EXPECT_EQ(items(), (std::vector<std::string>{"!S:0", "!P:0"})) << "a mark for a program never parked";
  EXPECT_EQ(brk("P"), 0);
  // The mark "!P:0" becomes "P:1" where it stands. P stays behind S, so the item was reused and
  // not entered again at the head, where a new one would go.
  EXPECT_EQ(items(), (std::vector<std::string>{"!S:0", "P:1"}));
  EXPECT_EQ(ses_points().breakpoints_deferred, 1);
}

TEST_F(DeferredPointsTest, ParkingStopsAtTheMaximum) {
  ses_start().max_breakpoints = 1;
  EXPECT_EQ(brk("P"), 0);
  std::vector<uint16_t> messages;
  EXPECT_EQ(brk("Q", &messages), 1);
  EXPECT_EQ(messages, std::vector<uint16_t>{4086});
  EXPECT_EQ(items(), std::vector<std::string>{"P:1"}) << "nothing of Q kept";
  EXPECT_EQ(ses_points().breakpoints_deferred, 1);
  // Something applied before the stop: 2, and the rest of the chain is freed.
  const uint16_t id = new_id();
  // X is a run target and goes to its own list, so the full breakpoint count does not hold it up.
  // Y is then refused, and because X was already accepted the result is 2, not the 1 that brk("Q")
  // gave.
  EXPECT_EQ(apply(chain({operand(kPointRunUntil, "X"), operand(kPointBreak, "Y"), operand(kPointBreak, "Z")}), id),
            2);
  EXPECT_EQ(ses_deferred().lists[2] != nullptr, true) << "the run target parked";
  EXPECT_EQ(brk(nullptr), 1) << "the copy for P finds no room";
}

TEST_F(DeferredPointsTest, DeletingEverythingWithoutAProgramEmptiesBothLists) {
  EXPECT_EQ(brk("P"), 0);
  EXPECT_EQ(brk(nullptr), 0);
  EXPECT_NE(ses_points().deferred_uses, nullptr);
  EXPECT_EQ(apply(operand(kPointBreakDelete, nullptr, kAll), 0), 1);
  EXPECT_EQ(ses_deferred().lists[0], nullptr);
  EXPECT_EQ(ses_deferred().unqualified[0], nullptr);
  EXPECT_EQ(ses_points().breakpoints_deferred, 0);
  EXPECT_EQ(ses_points().deferred_uses, nullptr) << "every ID dropped";
  // With a selector bit it is parked for every program instead.
  parsed_cmd* selective = operand(kPointBreakDelete, nullptr, kAll);
  // A selector makes the deletion depend on which points a program turns out to have, so it cannot
  // just empty the lists; it waits among the unqualified operands and the result is 0.
  selective->option_flags = kOptBreak;
  EXPECT_EQ(apply(selective, 0), 0);
  EXPECT_NE(ses_deferred().unqualified[0], nullptr);
}

TEST_F(DeferredPointsTest, AClassAsAWholeReachesItsParts) {
  const auto brk_in = [&](const char* second, uint8_t kind) {
    return apply(parsed_operand(kPointBreak, "C", kStatements, kind, second), new_id());
  };
  // The order of the three calls matters: a part parked before the class receives a copy when the
  // class operand arrives, and a part parked after it is seeded when its item is made.
  EXPECT_EQ(brk_in("FACTORY", kQualFactory), 0);
  EXPECT_EQ(brk_in(nullptr, kQualClassStar), 0);
  EXPECT_EQ(items(), (std::vector<std::string>{"C.*:1", "C.FACTORY:2"})) << "the FACTORY got its own copy";
  EXPECT_EQ(brk_in("OBJECT", kQualObject), 0);
  EXPECT_EQ(items(), (std::vector<std::string>{"C.OBJECT:2", "C.*:1", "C.FACTORY:2"}))
      << "a new part takes the class's operands first";
  // FACTORY's two, OBJECT's two and the one for the class as a whole.
  EXPECT_EQ(ses_points().breakpoints_deferred, 5);
  std::vector<uint16_t> ids;
  for (const subid_record* r = ses_points().subcommand_ids; r != nullptr; r = r->next) ids.push_back(r->id);
  EXPECT_EQ(ids.size(), 5u) << "three calls and a point record for each copy of the class's breakpoint";
}

TEST_F(DeferredPointsTest, TheSearchWalksEveryOperand) {
  EXPECT_EQ(brk("P"), 0);
  EXPECT_EQ(brk("Q"), 0);
  EXPECT_EQ(brk(nullptr), 0);
  std::vector<int> results;
  call([&] {
    dfr_item* item = nullptr;
    dfr_node* node = nullptr;
    parsed_cmd* out = nullptr;
    uint16_t id = 0;
    // The first step returns 0 and later ones 1, so neither may end the loop; -1 alone means the
    // walk is over. Item and node must start null and stay untouched between the steps.
    for (int r; (r = dfr_find(kDeferredBreak, kIterateAll, &out, &item, &node, &id, false, false, false)) != -1;)
      results.push_back(r);
  });
  EXPECT_EQ(results, (std::vector<int>{0, 1, 1, 1, 1})) << "Q's two, P's two, the unqualified one";
  // 13 is not one of the deferred list kinds (11, 12, 16), so dfr_clear raises an internal error,
  // and the entry ends with -1.
  EXPECT_EQ(call([] { dfr_clear(13); }), -1);
  EXPECT_EQ(internal_errors(), std::vector<uintptr_t>{11803});
}

}  // namespace
}  // namespace debugengine::testing
