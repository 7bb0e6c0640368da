// IN(class:FACTORY) of DTR and DCHK searches the call stack of the thread
// THREAD names, through the entries on pointpasser
// (tests/point_passes_fixture.h) loading libclasspasses.so, its library
// beside a program area OTHER that no one calls. The debug information
// gives both areas a unit of one class CLS: PASS's FACTORY paragraph is
// pass_a and holds PASSNO (the pass being made); OTHER's, in the module's
// first unit, lies in OTHER's code and finds its PASSNO in the 0x11 bytes
// before the pass number. Stopped in pass_a on the only worker, that
// worker's stack holds PASS's FACTORY; the main thread's stack has no
// program on it, and a search along it takes the module's first class.
#include <cstring>
#include <string>
#include <vector>

#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/tests/point_passes_fixture.h"
#include "debugger/engine/debug_info/modules/module_list.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The unit `name` of class CLS: its FACTORY (ID 3) holds PASSNO at
// `offset` of the library's data section and, in the unit "PASS", is
// entered at pass_a.
qdi::Unit class_unit(const std::string& name, uint32_t offset, uint32_t pass_number_ref) {
  qdi::Unit unit = pass_library_unit(name);
  unit.language = "OOCOBOL    ";
  qdi::Program cls;
  cls.record_kind = 23;
  cls.id = 2;
  cls.name = "CLS";
  cls.depth = 1;
  qdi::Program factory;
  factory.record_kind = 24;
  factory.id = 3;
  factory.name = "FACTORY";
  factory.depth = 2;
  factory.named = {{1, 1, 0x10, 0x14, 4, "FACTORY"}};
  factory.fixed = {{1, 0x14, 0x16}};
  factory.exits = {{0x16, 0x18, 0x16, 1, 1}};
  // A FACTORY with data has call points: one in the padding after pass_a.
  factory.calls = qdi::CallPoints{0x14, 0x1D, 1, 1, {{1, 0x1C}}};
  unit.programs.push_back(cls);
  unit.programs.push_back(factory);
  qdi::Section statements{1, {qdi::start(1), qdi::start(2), qdi::start(3)}};
  for (const qdi::Record& r : entry_and_statement(5, 10, kPassAStatement)) statements.records.push_back(r);
  for (int16_t id : {3, 2, 1}) statements.records.push_back(qdi::end(id));
  unit.sections.push_back(statements);
  unit.sections.push_back({2, {segment_bytes(1, 1, 0, 0)}});
  unit.sections.push_back({3,
                           {qdi::start(1), qdi::end(1), qdi::start(2), qdi::end(2), qdi::start(3),
                            pass_number_record(offset), qdi::end(3)}});
  if (pass_number_ref != 0) unit.sections.push_back(pass_number_index(pass_number_ref, 3));
  return unit;
}

class ClassSearchThreadsTest : public PointPassesTest {
 protected:
  std::string library() const override { return "libclasspasses.so"; }
  void write_units(const std::string& file, uint32_t pass_number_ref) override {
    qdi::write_file(file, qdi::file_bytes({class_unit("PASS", 0x10, pass_number_ref),
                                           class_unit("OTHER", 0, pass_number_ref)}));
  }
  // The FACTORY paragraphs of the library's units, in module order.
  std::vector<prg_node*> factories() const {
    std::vector<prg_node*> found;
    for (const load_module* module = ses_modules().first; module != nullptr; module = module->next)
      for (auto* root = static_cast<prg_node*>(module->first_unit); root != nullptr; root = root->next)
        if (root->first_child != nullptr && root->first_child->first_child != nullptr)
          found.push_back(root->first_child->first_child);
    return found;
  }
  std::string unit_name(const prg_node* node) const {
    const prg_node* root = node;
    while (root->level != 0) root = root->parent;
    return std::string(name_bytes(root->name), root->name->length);
  }
  // Both units place PASSNO's record alike: one index serves both.
  dbi_ref named_data_ref() override {
    ses_enter(session_);
    dbi_ref ref = 0;
    for (prg_node* factory : factories()) {
      dbi_ref own = 0;
      dd_first(factory, &own);
      EXPECT_TRUE(ref == 0 || own == ref) << own << " " << ref;
      ref = own;
    }
    return ref;
  }

  // Stopped in pass_a on the worker, its first pass: the PASS unit's
  // FACTORY on its stack, none on the main thread's.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(start_passes_named(3, 1));
    ASSERT_NO_FATAL_FAILURE(run_to_first_thread());
    worker_ = selected();
    test_block block("RUNT", "ENTRY", {"THREAD(*)"});
    reported_stop stop;
    stop.result = DBQ_RUNT(session_, block.block(), &stop.err, 0, &stop.resume_kind, &stop.evt, &stop.rpo, &stop.tha,
                           &stop.ccd);
    ASSERT_EQ(stop.result, 0) << ::testing::PrintToString(messages_of(stop.err));
    ASSERT_EQ(stop.evt.type, kEvtPoint);
    ASSERT_NE(stop.rpo, nullptr);
    ASSERT_EQ(stop.rpo->offset, kPassAStatement);
    ASSERT_EQ(making(), "1 A 1");
    ASSERT_EQ(selected(), worker_);
    for (uint32_t n = 0; n < tlt_->count; ++n)
      if (tlt_->threads[n] != worker_) main_ = tlt_->threads[n];
    ASSERT_NE(main_, 0u);
    const std::vector<prg_node*> found = factories();
    ASSERT_EQ(found.size(), 2u);
    ASSERT_EQ(unit_name(found[0]), "OTHER") << "the module's first class is the one no stack holds";
  }
  void select(uint32_t thread) {
    RPO rpo{};
    THA tha{};
    CCD* ccd = nullptr;
    ERR* err = nullptr;
    ASSERT_EQ(DBQ_CTH(session_, test_block("CTH", std::to_string(thread)).block(), &err, &rpo, &tha, &ccd), 0)
        << ::testing::PrintToString(messages_of(err));
  }

  uint32_t worker_ = 0;
  uint32_t main_ = 0;
};

// The pass number a value image holds.
std::string pass_in(const void* data, const uint32_t* dat) {
  if (data == nullptr || dat == nullptr) return "-";
  uint32_t value = 0;
  std::memcpy(&value, data, dat[1] < sizeof value ? dat[1] : sizeof value);
  return std::to_string(value);
}

// DCHK "PASSNO = 1" holds (0) in PASS's FACTORY, where the worker makes
// its first pass, and fails (1) in OTHER's: the state of the thread THREAD
// names, from its record when that thread is not the selected one.
TEST_F(ClassSearchThreadsTest, ADataCheckFindsTheFactoryOnTheStackOfTheThreadItNames) {
  const auto check = [&](const std::string& thread) {
    test_block block("DCHK", "PASSNO = 1", {"IN(CLS:FACTORY)", "THREAD(" + thread + ")"});
    ERR* err = nullptr;
    DCS* dcs = nullptr;
    uint16_t id = 0, state = 0xFFFF;
    uint32_t on = 0;
    EXPECT_EQ(DBQ_DCHK(session_, block.block(), &err, &id, &on, &state, &dcs), 0)
        << ::testing::PrintToString(messages_of(err));
    for (uint32_t n = 0; dcs != nullptr && n < dcs->count; ++n)
      if (dcs->entries[n].thread == on && on != selected()) return std::to_string(dcs->entries[n].state);
    return std::to_string(state);
  };
  // The worker selected: the main thread's stack holds no class.
  EXPECT_EQ(check(std::to_string(main_)), "1");
  EXPECT_EQ(check("&"), "0");
  // The main thread selected: the worker's stack holds PASS's FACTORY.
  ASSERT_NO_FATAL_FAILURE(select(main_));
  EXPECT_EQ(check(std::to_string(worker_)), "0");
  EXPECT_EQ(check("&"), "1");
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// DTR PASSNO on the worker, set while the main thread is selected, traces
// PASS's FACTORY's PASSNO: the run stops as the worker stores its second
// and third passes (OTHER's PASSNO never changes).
TEST_F(ClassSearchThreadsTest, ADataTraceFindsTheFactoryOnTheStackOfTheThreadItNames) {
  ASSERT_NO_FATAL_FAILURE(select(main_));
  test_block block("DTR", "PASSNO", {"IN(CLS:FACTORY)", "THREAD(" + std::to_string(worker_) + ")"});
  ERR* err = nullptr;
  program_name_record* program = nullptr;
  caller_name_list *dnm = nullptr, *onm = nullptr;
  uint32_t* dat = nullptr;
  void* data = nullptr;
  DTS* dts = nullptr;
  uint16_t id = 0, state = 0;
  uint32_t on = 0, generation = 0;
  ASSERT_EQ(DBQ_DTR(session_, block.block(), &err, 0, &id, &on, &program, &generation, &dnm, &onm, &dat, &data, &state,
                    &dts),
            0)
      << ::testing::PrintToString(messages_of(err));
  EXPECT_EQ(on, worker_);
  std::vector<std::string> changes;
  for (int i = 0; i < 100; ++i) {
    const reported_stop stop = run();
    if (stop.result != 0 || stop.evt.type == kEvtProcessEnded) break;
    const auto* dte = static_cast<const DTE*>(stop.evt.dtrace_fired);
    for (uint32_t n = 0; dte != nullptr && n < dte->count; ++n)
      if (dte->entries[n].state == kTraceChanged) changes.push_back(pass_in(dte->entries[n].data, dte->entries[n].dat));
  }
  EXPECT_THAT(changes, ElementsAre("2", "3"));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

}  // namespace
}  // namespace debugengine::testing
