// The load-module life cycle against a real traced program: the target
// tests' debuggee loads libdbgprograms.so (programs LIBP1 and LIBP2, objects
// libp1.OBJ and libp2.OBJ, "LIBP1 literals.." at the start of LIBP1.rodata),
// and the debug information files of its two objects lie in a directory of
// the session's list. The life cycle runs on the stop after the load; the
// loads and unloads it is told of are the module events a stop carries.
#include <string>
#include <utility>
#include <vector>

#include "debugger/engine/debug_info/reader/file_names.h"
#include "debugger/engine/points/deferred/deferred_points.h"
#include "debugger/engine/debug_info/modules/load_modules.h"
#include "debugger/engine/points/point_table/point_table.h"
#include "debugger/engine/program_model/programs/change_hooks.h"
#include "debugger/engine/program_model/programs/module_life_cycle.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/tests/change_hook_recorder.h"
#include "debugger/engine/tests/debug_info_fixture.h"
#include "debugger/engine/tests/parsed_operands.h"
#include "debugger/engine/tests/target_fixture.h"
#include "debugger/engine/debug_info/modules/module_list.h"
#include "debugger/engine/entries/session/start_settings.h"
#include "debugger/engine/points/breakpoints/point_counts.h"
#include "debugger/engine/points/deferred/deferred_state.h"
#include "testing/qdi_writer.h"
#include "testing/temp_dir.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kLibrary = "libdbgprograms.so";

qdi::Unit library_unit(const std::string& program, const std::string& option_text) {
  qdi::Unit unit;
  unit.programs.push_back(compilation_unit(program));
  unit.option_text = option_text;
  unit.address_descriptor = "LIBP1.rodata";
  unit.option_copy_offset = 0;
  unit.sections.push_back({1, {qdi::start(1), qdi::statement(301, 10), qdi::end(1)}});
  return unit;
}

class ModuleLifeCycleTest : public TargetTest {
 protected:
  void SetUp() override {
    hooks::calls.clear();
    write_file("libp1.qdi", {library_unit("LIBP1", "LIBP1")});
    write_file("libp2.qdi", {library_unit("LIBP2", "LIBP1 lit")});
    dirs_ = {folder_.path().string()};
    pointers_ = {dirs_[0].data(), nullptr};
    ses_start().dbi_dirs = pointers_.data();
    const std::string debuggee = fixture("dbgdebuggee");
    library_path_ = fixture(kLibrary);
    ASSERT_EQ(start(debuggee, "plugin " + library_path_), 0);
    tgt_location at{};
    at.address = nm_value(debuggee, "module_loaded");
    call([&] { eng_set_break(&at); });
    ASSERT_EQ(run_to(kTargetBreakpoint).back(), kTargetBreakpoint);
    call([&] {
      event_module_.load_name = svc_cstr_to_text(kLibrary, 3);
      event_module_.load_name_copy = svc_cstr_to_text(kLibrary, 3);
      event_module_.path_name = svc_cstr_to_text(library_path_.c_str(), 3);
      dbi_set_hook(11, hooks::record<11>);
      dbi_set_hook(1, hooks::record<1>);
    });
  }
  void TearDown() override {
    call([&] { dbi_update_modules(kEndSession, nullptr, nullptr); });
  }

  void write_file(const std::string& name, const std::vector<qdi::Unit>& units) {
    qdi::write_file(folder_.file(name), qdi::file_bytes(units));
  }
  int update(int request, EVT* event = nullptr) {
    int result = -100;
    EXPECT_EQ(call([&] { result = dbi_update_modules(request, &event_module_, event); }), 0);
    return result;
  }
  load_module* library() { return ses_modules().first; }
  std::vector<std::pair<std::string, uint16_t>> units() {
    std::vector<std::pair<std::string, uint16_t>> out;
    if (library() == nullptr) return out;
    for (auto* root = static_cast<prg_node*>(library()->first_unit); root != nullptr; root = root->next)
      out.emplace_back(std::string(name_bytes(root->name), root->name->length), root->unit.tu_ordinal);
    return out;
  }
  static std::vector<uint16_t> ids(const EVT& event) {
    if (event.module_ids == nullptr) return {};
    auto* list = static_cast<const uint16_t*>(event.module_ids);
    return {list + 1, list + 1 + list[0]};
  }

  testing_support::TempDir folder_;
  std::vector<std::string> dirs_;
  std::vector<char*> pointers_;
  std::string library_path_;
  stop_module event_module_{};
};

TEST_F(ModuleLifeCycleTest, LoadUnloadAndLoadAgainTellTheHooksInOrder) {
  ses_start().switches = 0x400;
  EVT loaded{};
  EXPECT_EQ(update(kModulesLoaded, &loaded), 1);
  ASSERT_NE(library(), nullptr);
  EXPECT_EQ(loaded.type, kEventModulesLoaded);
  EXPECT_THAT(ids(loaded), ElementsAre(library()->id));
  EXPECT_EQ(loaded.dropped_units, nullptr);
  // Sorted by name, whatever order the objects came in.
  EXPECT_THAT(units(), ElementsAre(std::pair<std::string, uint16_t>{"LIBP1", 1}, std::pair<std::string, uint16_t>{"LIBP2", 2}));
  EXPECT_THAT(hooks::calls, in_slots_1_and_11({{6, "LIBP1"}, {6, "LIBP2"}, {9, "-"}}));
  hooks::calls.clear();

  EVT unloaded{};
  EXPECT_EQ(update(kModulesUnloaded, &unloaded), 1);
  EXPECT_EQ(unloaded.type, kEventModulesUnloaded);
  EXPECT_THAT(ids(unloaded), ElementsAre(library()->id));
  EXPECT_EQ(library()->loaded, 0);
  auto* first = static_cast<prg_node*>(library()->first_unit);
  EXPECT_EQ(first->points_lifted, 1);
  EXPECT_EQ(first->unloaded, 1);
  EXPECT_THAT(hooks::calls, in_slots_1_and_11({{10, "LIBP1"}, {10, "LIBP2"}, {11, "-"}}));
  hooks::calls.clear();

  // The module now holds another copy of LIBP2's option text: that unit is
  // dropped, LIBP1 is kept with the same record.
  prg_node* libp2 = first->next;
  uint8_t* stored = dbi_area_address(libp2, libp2->unit_header_ref);
  stored[72 + 12 + 8] ^= 0x20;  // a byte of "LIBP1 lit", after the header and the descriptor
  const uint16_t id = library()->id;
  EVT again{};
  EXPECT_EQ(update(kModulesLoaded, &again), 1);
  EXPECT_THAT(ids(again), ElementsAre(id));
  EXPECT_THAT(dropped_chain(again), ElementsAre(dropped_block{id, {2}}));
  EXPECT_THAT(hooks::calls, in_slots_1_and_11({{7, "LIBP1"}, {8, "LIBP2"}, {9, "-"}}));
  EXPECT_THAT(units(), ElementsAre(std::pair<std::string, uint16_t>{"LIBP1", 1}));
  EXPECT_EQ(first->points_lifted, 0);
  EXPECT_EQ(first->unloaded, 0);
  EXPECT_EQ(library()->loaded, 1);
  bool told = false;
  for (auto [number, value] : front_end::messages) told = told || number == kOtherCompilation;
  EXPECT_TRUE(told);
  hooks::calls.clear();

  update(kTargetEnded);
  EXPECT_THAT(hooks::calls, in_slots_1_and_11({{12, "LIBP1"}, {13, "-"}}));
  EXPECT_EQ(first->points_lifted, 1);
  EXPECT_EQ(library()->loaded, 0);
  hooks::calls.clear();
  update(kEndDetached);
  EXPECT_THAT(hooks::calls, in_slots_1_and_11({{17, "-"}}));
  EXPECT_EQ(ses_modules().first, nullptr);
}

TEST_F(ModuleLifeCycleTest, StartSwitchesDecideWhichUnitsStay) {
  struct row {
    uint16_t switches;
    bool attr_e, national;
    bool stays;
  } rows[] = {
      {0, true, false, false}, {0x400, true, false, true}, {0, false, true, false}, {0x800, false, true, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.switches);
    qdi::Unit unit = library_unit("LIBP2", "LIBP1");
    unit.programs[0].attr_e = r.attr_e ? 1 : 0;
    if (r.national) {
      unit.programs[0].state = 0x04;
      unit.programs[0].charset = 1;
    }
    write_file("libp2.qdi", {unit});
    ses_start().switches = r.switches;
    hooks::calls.clear();
    update(kModulesLoaded);
    std::vector<std::string> names;
    for (auto& [name, ordinal] : units()) names.push_back(name);
    if (r.stays) {
      EXPECT_THAT(names, ElementsAre("LIBP1", "LIBP2"));
    } else {
      EXPECT_THAT(names, ElementsAre("LIBP1"));
    }
    update(kEndSession);
    EXPECT_EQ(ses_modules().first, nullptr);
  }
  EXPECT_EQ(hooks::calls.back().code, 9) << "no hook is called at the end of the session";
}

TEST_F(ModuleLifeCycleTest, UnitsAreNumberedInNameOrder) {
  // One file of both units: the reader hands them over last unit first.
  write_file("libp1.qdi", {library_unit("LIBP1", "LIBP1"), library_unit("LIBP2", "LIBP1")});
  std::filesystem::remove(folder_.file("libp2.qdi"));
  EXPECT_EQ(update(kModulesLoaded), 1);
  EXPECT_THAT(units(), ElementsAre(std::pair<std::string, uint16_t>{"LIBP1", 1},
                                   std::pair<std::string, uint16_t>{"LIBP2", 2}));
}

TEST_F(ModuleLifeCycleTest, AModuleWithoutDebugInformationLeavesNoRecord) {
  write_file("libp1.qdi", {library_unit("OTHER", "LIBP1")});  // a unit of no program of the module
  std::filesystem::remove(folder_.file("libp2.qdi"));
  EVT loaded{};
  EXPECT_EQ(update(kModulesLoaded, &loaded), 0);
  EXPECT_EQ(ses_modules().first, nullptr);
  EXPECT_THAT(ids(loaded), IsEmpty());
  EXPECT_THAT(hooks::calls, in_slots_1_and_11({{9, "-"}}));
  // An unload of a module never accepted changes nothing.
  EXPECT_EQ(update(kModulesUnloaded), 0);
}

}  // namespace
}  // namespace debugengine::testing

namespace debugengine::testing {
namespace {

// Points of a program of the loaded library: one breakpoint instruction in
// the debuggee for two kinds at one address, lifted with the last of them.
TEST_F(ModuleLifeCycleTest, PointsPlantOneBreakpointPerAddressInTheDebuggee) {
  qdi::Unit unit = library_unit("LIBP1", "LIBP1");
  unit.programs[0].code_sections = {{1, "LIBP1.text"}};
  qdi::Program inner = nested_program(2, "INNER");
  unit.programs.push_back(inner);
  unit.sections[0].records = {qdi::start(1), qdi::statement(301, 10), qdi::start(2), qdi::statement(301, 20),
                              qdi::end(2), qdi::end(1)};
  write_file("libp1.qdi", {unit});
  ASSERT_EQ(update(kModulesLoaded), 1);
  auto* root = static_cast<prg_node*>(library()->first_unit);
  ASSERT_NE(root, nullptr);
  prg_node* program = root->first_child;
  ASSERT_NE(program, nullptr);
  const uint64_t code = dbgtarget_test::mapped_base(started_.process_id, kLibrary) + nm_value(library_path_, "$LIBP1.CODE");
  const uint8_t original = read<uint8_t>(code + 0x10);

  int marker = 0, first = -1, second = -1;
  call([&] {
    first = pnt_set(11, program, 1, 0x10, &marker, 0);
    second = pnt_set(13, program, 1, 0x10, nullptr, 0);
  });
  ASSERT_EQ(first, 1);
  ASSERT_EQ(second, 1);
  EXPECT_EQ(read<uint8_t>(code + 0x10), 0xCC);
  EXPECT_EQ(call([&] { pnt_delete(11, program, 1, 0x10); }), 0);
  EXPECT_EQ(read<uint8_t>(code + 0x10), 0xCC);
  EXPECT_EQ(call([&] { pnt_delete(13, program, 1, 0x10); }), 0);
  EXPECT_EQ(read<uint8_t>(code + 0x10), original);
  EXPECT_EQ(program->point_table, nullptr);

  // Lifted with the module and planted again on its return.
  call([&] { first = pnt_set(11, program, 1, 0x20, &marker, 0); });
  ASSERT_EQ(first, 1);
  call([&] { first = pnt_plant_program(0, program); });
  EXPECT_EQ(first, 1);
  EXPECT_NE(read<uint8_t>(code + 0x20), 0xCC);
  call([&] { first = pnt_plant_program(1, program); });
  EXPECT_EQ(first, 1);
  EXPECT_EQ(read<uint8_t>(code + 0x20), 0xCC);

  // The life cycle: an unload keeps the entries, marked out of the target;
  // the module's return plants them again.
  pnt_entry* entry = pnt_table_of(program)->buckets[pnt_bucket(1, 0x20)];
  ASSERT_NE(entry, nullptr);
  // The library stays mapped here: the target forgets its breakpoint as it
  // would with the code gone.
  call([&] {
    tgt_location at{svc_cstr_to_text(kLibrary, 2), svc_cstr_to_text("LIBP1.text", 2), nullptr, 0x20, 0};
    EXPECT_EQ(eng_delete_break(&at), 1);
  });
  EXPECT_EQ(update(kModulesUnloaded), 1);
  EXPECT_EQ(entry->planted, 0);
  EXPECT_EQ(program->points_lifted, 1);
  call([&] { first = pnt_set(12, program, 1, 0x30, &marker, 0); });  // entered while away
  EXPECT_EQ(first, 1);
  EXPECT_EQ(update(kModulesLoaded), 1);
  EXPECT_EQ(program->points_lifted, 0);
  EXPECT_EQ(entry->planted, 1);
  EXPECT_EQ(read<uint8_t>(code + 0x30), 0xCC);
  EXPECT_THAT(internal_errors(), IsEmpty());
}

}  // namespace
}  // namespace debugengine::testing

namespace debugengine::testing {
namespace {

// A category-11 hook as the breakpoint layer has it: each new unit's
// programs take their parked operands.
std::vector<std::string> handed_to_hook;
void take_parked(uint16_t code, prg_node* root) {
  if (code != kUnitNew || root == nullptr) return;
  prg_walk_kinds(
      root, 0x7FF,
      [](const prg_visit& visit, void*) {
        dfr_item* item = nullptr;
        dfr_node* node = nullptr;
        parsed_cmd* operand = nullptr;
        uint16_t id = 0;
        // A unit root without a program below it is visited under its
        // own name as the second name.
        dfr_key key = visit;
        if (visit.kind == kCompilationUnit) key = {kProgram, visit.second, nullptr, visit.node};
        if (key.first == nullptr) return 1;
        while (dfr_add(kDeferredBreak, &key, &operand, &item, &node, &id, 1) == 1)
          handed_to_hook.emplace_back(name_bytes(key.first), key.first->length);
        return 1;
      },
      nullptr);
}

TEST_F(ModuleLifeCycleTest, ParkedBreakpointsReachTheHookWhenTheirLibraryLoads) {
  handed_to_hook.clear();
  ses_start().max_breakpoints = 5;
  int parked = -1;
  call([&] {
    dbi_set_hook(11, take_parked);
    parked = pnt_apply(parsed_operand(kPointBreak, "LIBP2"), pnt_make_record(1, nullptr, nullptr, nullptr, nullptr, 0));
  });
  ASSERT_EQ(parked, 0);
  EXPECT_EQ(ses_points().breakpoints_deferred, 1);
  EVT loaded{};
  EXPECT_EQ(update(kModulesLoaded, &loaded), 1);
  EXPECT_THAT(handed_to_hook, ElementsAre("LIBP2"));
  EXPECT_EQ(ses_deferred().lists[0], nullptr) << "the item went with its operand";
  EXPECT_EQ(ses_points().breakpoints_deferred, 0);
}

}  // namespace
}  // namespace debugengine::testing
