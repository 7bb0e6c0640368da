// Data traces and checks waiting for their program: grouped per program,
// listed by ID, handed out to a loaded program (a class's FACTORY only to
// that FACTORY) and deleted.
#include <functional>
#include <vector>

#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/checks/pending_checks/pending_checks.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/engine/tests/parsed_operands.h"
#include "debugger/engine/checks/pending_checks/pending_state.h"

namespace debugengine::testing {
namespace {

constexpr uint8_t kDtr = 12, kDdtr = 13, kDchk = 22;

// Each helper does its work inside call and brings the result out in plain values or vectors, so
// the tests never hold records of a finished call.
class PendingChecksTest : public EngineTest {
 protected:
  // Parks a copy of an operand naming a data item of `program`.
  int add(uint8_t code, const char* program, uint16_t id, const char* second = nullptr, uint8_t kind = kQualName) {
    // Stays -1 when chk_add aborts, which none of its own results equals.
    int result = -1;
    call([&] {
      parsed_cmd* operand = parsed_operand(code, program, 1, kind, second);
      // chk_add refuses a trace that has neither a data slot nor a condition, so an otherwise
      // unfilled reference is enough here.
      operand->data_slot = pool_record<data_ref>(kDataRefRecord);
      result = chk_add(operand, id, code == kDtr ? 7 : 0);
      // Freed at once because chk_add keeps a deep copy; the later checks therefore read the copy.
      opr_free_parse(operand);
    });
    return result;
  }
  std::vector<uint16_t> ids(uint16_t list) {
    std::vector<uint16_t> out;
    call([&] {
      chk_ids* list_ids = nullptr;
      // The ID list lies in the work pool and is copied out before the call ends. With nothing
      // waiting the result is 1 and the vector stays empty.
      if (chk_list_ids(list, &list_ids) == 0) out.assign(list_ids->ids, list_ids->ids + list_ids->count);
    });
    return out;
  }
  // The IDs handed out to a loaded program or class part.
  std::vector<uint16_t> load(uint16_t list, uint32_t kind, const char* first, const char* second = nullptr) {
    std::vector<uint16_t> out;
    call([&] {
      prg_visit key{kind, pool_name(first), second != nullptr ? pool_name(second) : nullptr, nullptr};
      // Null cursors start the walk. Looping until the result is no longer 1 also makes
      // chk_evaluate free the finished item.
      chk_item* item = nullptr;
      chk_node* node = nullptr;
      parsed_cmd* operand = nullptr;
      uint16_t id = 0, value = 0;
      while (chk_evaluate(list, &key, &operand, &id, &value, &item, &node) == 1) out.push_back(id);
    });
    return out;
  }
};

TEST_F(PendingChecksTest, OperandsOfOneProgramShareAnItemAndLeaveWithIt) {
  EXPECT_EQ(add(kDchk, "P", 3), 1);
  EXPECT_EQ(add(kDchk, "P", 5), 1);
  EXPECT_EQ(add(kDchk, "Q", 4), 1);
  ASSERT_NE(ses_pending().lists[1], nullptr);
  // Q was added last and heads the list, so next is P's item, and its second node holds ID 5.
  EXPECT_EQ(ses_pending().lists[1]->next->operands->next->subid, 5) << "P's item holds both";
  EXPECT_EQ(ids(kPendingChecks), (std::vector<uint16_t>{4, 3, 5})) << "items newest first, nodes as added";
  EXPECT_EQ(load(kPendingChecks, 1, "P"), (std::vector<uint16_t>{3, 5}));
  EXPECT_EQ(ids(kPendingChecks), std::vector<uint16_t>{4}) << "P's item is gone";
  EXPECT_TRUE(ids(kPendingTraces).empty());
}

TEST_F(PendingChecksTest, AFactoryQualificationMatchesOnlyThatFactory) {
  EXPECT_EQ(add(kDtr, "C", 8, "FACTORY", kQualFactory), 1);
  // The loads that match nothing must leave the item waiting, or the FACTORY load that follows
  // could not return 8.
  EXPECT_TRUE(load(kPendingTraces, 1, "C").empty()) << "the class's program node";
  EXPECT_TRUE(load(kPendingTraces, 7, "C", "OBJECT").empty());
  EXPECT_EQ(load(kPendingTraces, 5, "C", "FACTORY"), std::vector<uint16_t>{8});
  // A second name without the class form matches nothing.
  EXPECT_EQ(add(kDtr, "D", 9, "FACTORY", kQualNested), 1);
  EXPECT_TRUE(load(kPendingTraces, 5, "D", "FACTORY").empty());
}

TEST_F(PendingChecksTest, DeletingTheLastOperandRemovesItsItem) {
  EXPECT_EQ(add(kDtr, "P", 3), 1);
  EXPECT_EQ(add(kDtr, "P", 6), 1);
  int removed = -1;
  // The operand only supplies the subcommand code that selects the list; the ID alone picks the
  // node.
  const auto del = [&](uint16_t id) {
    call([&] {
      parsed_cmd* operand = parsed_operand(kDdtr, nullptr);
      removed = chk_delete(operand, id);
      opr_free_parse(operand);
    });
    return removed;
  };
  EXPECT_EQ(del(3), 1);
  // ID 6 still hangs on P's item, so the item must outlive the first deletion.
  EXPECT_NE(ses_pending().lists[0], nullptr);
  EXPECT_EQ(del(3), 0) << "gone already";
  EXPECT_EQ(del(6), 1);
  EXPECT_EQ(ses_pending().lists[0], nullptr);
}

TEST_F(PendingChecksTest, FindsByIdAndRefusesWhatIsNoneOfIts) {
  EXPECT_EQ(add(kDtr, "P", 3), 1);
  call([&] {
    const parsed_cmd* found = chk_find(1, 3);
    EXPECT_EQ(found->code, kDtr);
  });
  struct Row {
    const char* what;
    std::function<void()> work;
    uintptr_t code;
  };
  // Each row breaks one precondition and expects that entry point's own code. Kind 16, for
  // example, lies just past the two valid kinds 14 and 15.
  const Row rows[] = {
      {"an ID no node has", [] { chk_find(1, 99); }, 11859},
      {"a list kind of neither", [] { chk_clear(16); }, 11858},
      {"an operand of another subcommand", [] { chk_add(parsed_operand(1, "P"), 1, 0); }, 11850},
      {"no data reference", [] { chk_add(parsed_operand(kDtr, "P"), 1, 0); }, 11851},
  };
  for (const Row& row : rows) {
    front_end::messages.clear();
    // An abort ends the call with -1, so the loop can go on to the next row.
    EXPECT_EQ(call(row.work), -1) << row.what;
    EXPECT_EQ(internal_errors().back(), row.code) << row.what;
  }
  // The trace added at the start is still waiting, so this clears a list that is not empty.
  call([] { chk_clear(kPendingTraces); });
  EXPECT_EQ(ses_pending().lists[0], nullptr);
}

}  // namespace
}  // namespace debugengine::testing
