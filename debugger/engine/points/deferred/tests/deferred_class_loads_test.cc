// A breakpoint for a class as a whole given before any unit of the class
// is loaded, through the BRK command and the category-11 change hook: the
// class unit CLS holds FACTORY with method FNEW, OBJECT with methods M1 and
// M3 and the declaration of M2, which unit CLSM2 holds compiled apart. The
// units arrive one load at a time or together, in either order; every
// method gets its breakpoint, and the waiting class item goes once the
// class and M2 are both loaded. The units' points are lifted, so setting
// them makes no target call.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/points/breakpoints/point_book.h"
#include "debugger/engine/points/breakpoints/point_commands.h"
#include "debugger/engine/points/breakpoints/point_records.h"
#include "debugger/engine/points/breakpoints/point_stops.h"
#include "debugger/engine/points/deferred/deferred_points.h"
#include "debugger/engine/program_model/programs/change_hooks.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/tests/analysis_fixture.h"
#include "debugger/engine/tests/unit_builders.h"
#include "debugger/engine/debug_info/modules/module_list.h"
#include "debugger/engine/entries/session/start_settings.h"
#include "debugger/engine/points/breakpoints/point_counts.h"
#include "debugger/engine/points/deferred/deferred_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr uint8_t kNewUnit = 2;
constexpr uint8_t kEntryStatement = 0x10;

class DeferredClassLoadsTest : public AnalysisTest {
 protected:
  DeferredClassLoadsTest() {
    ses_start().max_breakpoints = 10;  // waiting points are counted against a maximum
    start_threads();
    call([] { dbi_set_hook(11, brk_module_event); });
  }
  ~DeferredClassLoadsTest() override {
    call([&] {
      for (load_module* m = ses_modules().first; m != nullptr; m = m->next)
        for (auto* root = static_cast<prg_node*>(m->first_unit); root != nullptr; root = root->next)
          pnt_delete_all(kBreakpoints, root);
      dfr_clear(kDeferredBreak);
      subid_purge();
    });
    stop_threads();
  }

  // A statement at an address of its own in code section 1.
  static qdi::Record at(uint16_t kind, uint32_t number, uint8_t attributes = 0) {
    qdi::Record r = stmt(kind, number, number, attributes);
    r.statement.code_offset = static_cast<uint16_t>(number * 4);
    return r;
  }
  // A method's records: its entry statement `number` and two more (an
  // ENTRY breakpoint stops at the first of them).
  static std::vector<qdi::Record> method_body(int16_t id, uint32_t number) {
    return {qdi::start(id), at(475, number, kEntryStatement), at(301, number + 1), at(302, number + 2),
            qdi::end(id)};
  }
  static qdi::Program part(int16_t id, const std::string& name, uint8_t record_kind, int8_t depth,
                           bool apart = false) {
    qdi::Program p = program(id, name, record_kind, depth);
    if (apart) p.charset = 0x80;
    return p;
  }
  static void finish(qdi::Unit& unit, const std::string& name, std::vector<qdi::Record> records) {
    unit.programs.front().code_sections = {{1, name + ".text"}};
    unit.language = "OOCOBOL    ";
    unit.sections.push_back({1, std::move(records)});
    unit.sections.push_back({2, {segment_bytes(1, 1, 0, 0)}});
  }
  prg_node* adopt_class_unit() {
    qdi::Unit unit;
    unit.programs = {part(1, "CLS", 11, 0),    part(2, "CLS", 23, 1), part(3, "FACTORY", 24, 2),
                     part(4, "FNEW", 26, 3),   part(5, "OBJECT", 25, 2), part(6, "M1", 26, 3),
                     part(7, "M3", 26, 3),     part(8, "M2", 26, 3, true)};
    std::vector<qdi::Record> records{qdi::start(1), qdi::start(2), qdi::start(3)};
    for (const qdi::Record& r : method_body(4, 400)) records.push_back(r);
    records.push_back(qdi::end(3));
    records.push_back(qdi::start(5));
    for (const auto& [id, number] : {std::pair<int16_t, uint32_t>{6, 500}, {7, 600}})
      for (const qdi::Record& r : method_body(id, number)) records.push_back(r);
    for (const qdi::Record& r : {qdi::end(5), qdi::end(2), qdi::end(1)}) records.push_back(r);
    finish(unit, "CLS", records);
    return adopt_unit(unit, "CLS", "libcls.so");
  }
  prg_node* adopt_method_unit() {
    qdi::Unit unit;
    unit.programs = {part(1, "CLSM2", 11, 0), part(2, "CLS", 23, 1, true), part(3, "OBJECT", 25, 2, true),
                     part(4, "M2", 26, 3)};
    std::vector<qdi::Record> records{qdi::start(1), qdi::start(2), qdi::start(3)};
    for (const qdi::Record& r : method_body(4, 700)) records.push_back(r);
    for (const qdi::Record& r : {qdi::end(3), qdi::end(2), qdi::end(1)}) records.push_back(r);
    finish(unit, "CLSM2", records);
    return adopt_unit(unit, "CLSM2", "libclsm2.so");
  }
  prg_node* adopt_unit(qdi::Unit& unit, const std::string& name, const char* module) {
    prg_node* first = adopt_as(unit, name, module);
    if (first == nullptr) return nullptr;
    prg_node* root = prg_root(first);
    root->points_lifted = 1;
    for (prg_node* n = prg_walk_next(root, nullptr); n != nullptr; n = prg_walk_next(root, n)) n->points_lifted = 1;
    return root;
  }

  // One load of the named units ("CLS", "CLSM2"), the hook told of them in
  // the order given (the newest module first), then of the pass's end.
  void load_pass(const std::vector<std::string>& told) {
    std::vector<prg_node*> roots;
    for (auto name = told.rbegin(); name != told.rend(); ++name) {
      prg_node* root = *name == "CLS" ? adopt_class_unit() : adopt_method_unit();
      ASSERT_NE(root, nullptr);
      root->unit_state = kNewUnit;
      roots.push_back(root);
    }
    EXPECT_EQ(call([] { dbi_notify_hooks(kLoadPassEnd); }), 0) << ::testing::PrintToString(internal_errors());
    for (prg_node* root : roots) root->unit_state = 0;
  }

  // BRK through the command layer: its result and messages.
  std::vector<message> brk(const std::string& positional, const std::vector<std::string>& keywords,
                           uint16_t* id = nullptr) {
    return on_parse(aBRK, positional, keywords, [&](parsed_cmd* cmd) {
      parsed_cmd* resolved = nullptr;
      parsed_cmd* deferred = nullptr;
      msg_rec* message = nullptr;
      if (opr_analyze(cmd, &resolved, &deferred, &message) != 0) return -1;
      uint16_t given = 0;
      CID* cid = nullptr;
      BTU* btu = nullptr;
      const int16_t result = brk_command(resolved, deferred, &given, &cid, &btu);
      if (id != nullptr) *id = given;
      return static_cast<int>(result);
    });
  }

  // Each method loaded, with its breakpoints as "kind:id", entry first.
  std::vector<std::string> method_points() {
    std::vector<std::string> out;
    for (load_module* m = ses_modules().first; m != nullptr; m = m->next) {
      for (auto* root = static_cast<prg_node*>(m->first_unit); root != nullptr; root = root->next) {
        for (prg_node* n = prg_walk_next(root, nullptr); n != nullptr; n = prg_walk_next(root, n)) {
          if (n->prg_kind != kMethod) continue;
          std::string text(name_bytes(n->name), n->name->length);
          for (const point_record* r = pnt_list(kBreakpoints, n); r != nullptr; r = r->next)
            text += " " + std::to_string(r->location_kind) + ":" + std::to_string(r->id);
          out.push_back(text);
        }
      }
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  bool class_item_waits() const {
    for (const dfr_item* item = ses_deferred().lists[0]; item != nullptr; item = item->next)
      if ((item->flags & kItemClass) != 0 && item->second == nullptr) return true;
    return false;
  }
  std::vector<uint16_t> load_errors() {
    std::vector<uint16_t> numbers;
    call([&] {
      LER* errors = ler_take(11);
      for (uint16_t i = 0; errors != nullptr && i < errors->count; ++i)
        for (const message& m : messages_of(errors->entries[i].err)) numbers.push_back(m.number);
    });
    return numbers;
  }
};

struct arrival {
  const char* what;
  std::vector<std::vector<std::string>> loads;  // each load's units, in the order the hook is told
  std::vector<bool> class_waits_after;          // after each load
};

void PrintTo(const arrival& a, std::ostream* out) { *out << a.what; }

class ClassArrivalTest : public DeferredClassLoadsTest, public ::testing::WithParamInterface<arrival> {};

TEST_P(ClassArrivalTest, EveryMethodGetsTheBreakpointWhicheverWayTheUnitsArrive) {
  const arrival& a = GetParam();
  uint16_t id = 0;
  EXPECT_THAT(brk("ENTRY", {"PROC(CLS:*)"}, &id), ElementsAre(message{4090, {}}));
  EXPECT_EQ(id, 1);
  EXPECT_EQ(ses_points().breakpoints_deferred, 1);
  for (size_t load = 0; load < a.loads.size(); ++load) {
    ASSERT_NO_FATAL_FAILURE(load_pass(a.loads[load]));
    EXPECT_EQ(class_item_waits(), a.class_waits_after[load]) << "after load " << load;
    EXPECT_EQ(ses_points().breakpoints_deferred, 0) << "handed out, no longer counted";
    EXPECT_THAT(load_errors(), IsEmpty());
  }
  EXPECT_THAT(method_points(), ElementsAre("FNEW 2:1", "M1 2:1", "M2 2:1", "M3 2:1"));
  EXPECT_EQ(ses_deferred().lists[0], nullptr);
  EXPECT_EQ(ses_points().deferred_uses, nullptr) << "the waiting use of ID 1 released";
  EXPECT_NE(subid_find(1), nullptr) << "the points keep ID 1";
}

INSTANTIATE_TEST_SUITE_P(
    Arrivals, ClassArrivalTest,
    ::testing::Values(arrival{"ClassThenMethod", {{"CLS"}, {"CLSM2"}}, {true, false}},
                      arrival{"MethodThenClass", {{"CLSM2"}, {"CLS"}}, {true, false}},
                      arrival{"OneLoadClassToldFirst", {{"CLS", "CLSM2"}}, {false}},
                      arrival{"OneLoadMethodToldFirst", {{"CLSM2", "CLS"}}, {false}}),
    [](const ::testing::TestParamInfo<arrival>& info) { return std::string(info.param.what); });

// M1 has an item of its own (its statement 502 and a copy of the class's
// entry breakpoint under an ID of its own): it is served from that, not
// from the class's item a second time, and the class's item still waits
// for M2.
TEST_F(DeferredClassLoadsTest, AMethodWithAnItemOfItsOwnIsServedFromIt) {
  EXPECT_THAT(brk("ENTRY", {"PROC(CLS:*)"}), ElementsAre(message{4090, {}}));
  uint16_t id = 0;
  EXPECT_THAT(brk("502", {"IN(CLS:M1)"}, &id), ElementsAre(message{4090, {}}));
  EXPECT_EQ(id, 2);
  EXPECT_EQ(ses_points().breakpoints_deferred, 3);
  ASSERT_NO_FATAL_FAILURE(load_pass({"CLS"}));
  EXPECT_THAT(method_points(), ElementsAre("FNEW 2:1", "M1 2:3 1:2", "M3 2:1"));
  EXPECT_TRUE(class_item_waits());
  ASSERT_NO_FATAL_FAILURE(load_pass({"CLSM2"}));
  EXPECT_THAT(method_points(), ElementsAre("FNEW 2:1", "M1 2:3 1:2", "M2 2:1", "M3 2:1"));
  EXPECT_EQ(ses_deferred().lists[0], nullptr);
  EXPECT_THAT(load_errors(), IsEmpty());
}

// ENTRY for every program: a class loaded later has no item at all, and
// each of its methods is served the operand as one for itself.
TEST_F(DeferredClassLoadsTest, AnOperandForEveryProgramReachesTheMethodsOfAClassLoadedLater) {
  EXPECT_THAT(brk("ENTRY", {"PROC(*)"}), ElementsAre(message{4089, {}}));
  ASSERT_NO_FATAL_FAILURE(load_pass({"CLS"}));
  EXPECT_THAT(method_points(), ElementsAre("FNEW 2:1", "M1 2:1", "M3 2:1"));
  EXPECT_THAT(load_errors(), IsEmpty());
  EXPECT_NE(ses_deferred().unqualified[0], nullptr) << "still waiting for programs loaded later";
}

}  // namespace
}  // namespace debugengine::testing
