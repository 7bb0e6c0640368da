// The load-module life cycle following a real debuggee: enginereloader loads
// libenginereload.so (programs RLDA and RLDB), calls RLDA's rlda_run,
// unloads the library and loads it again. Between the two loads the library
// is rebuilt with another option text for RLDB. Every module event the
// target reports goes to the life cycle as the stop handler hands it on.
#include <filesystem>
#include <string>
#include <vector>

#include "debugger/engine/debug_info/modules/load_modules.h"
#include "debugger/engine/points/point_table/point_table.h"
#include "debugger/engine/program_model/programs/change_hooks.h"
#include "debugger/engine/program_model/programs/module_life_cycle.h"
#include "debugger/engine/tests/change_hook_recorder.h"
#include "debugger/engine/tests/debug_info_fixture.h"
#include "debugger/engine/tests/target_fixture.h"
#include "debugger/engine/program_model/threads/stop_modules.h"
#include "debugger/engine/debug_info/modules/module_list.h"
#include "debugger/engine/entries/session/start_settings.h"
#include "testing/qdi_writer.h"
#include "testing/temp_dir.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kReloadLibrary = "libenginereload.so";
constexpr uint32_t kRunOffset = 0x10;  // rlda_run in RLDA's code

qdi::Unit reload_unit(const std::string& program, const std::string& option_text) {
  qdi::Unit unit;
  unit.programs.push_back(compilation_unit(program));
  unit.programs[0].code_sections = {{1, program + ".text"}};
  unit.option_text = option_text;
  unit.address_descriptor = program + ".rodata";
  unit.programs.push_back(nested_program(2, program + "-RUN"));
  unit.sections.push_back({1, {qdi::start(1), qdi::statement(301, 10), qdi::start(2), qdi::statement(301, 20),
                               qdi::end(2), qdi::end(1)}});
  return unit;
}

class ModuleReloadTest : public TargetTest {
 protected:
  void SetUp() override {
    hooks::calls.clear();
    qdi::write_file(folder_.file("rlda.qdi"), qdi::file_bytes({reload_unit("RLDA", "RLDA options....")}));
    qdi::write_file(folder_.file("rldb.qdi"), qdi::file_bytes({reload_unit("RLDB", "RLDB options....")}));
    dirs_ = {folder_.path().string()};
    pointers_ = {dirs_[0].data(), nullptr};
    ses_start().dbi_dirs = pointers_.data();
    std::filesystem::create_directory(folder_.file("lib"));
    library_ = std::filesystem::path(folder_.file("lib")) / kReloadLibrary;
    std::filesystem::copy_file(std::string(ENGINE_MODULE_RELOAD) + "/libenginereload.so", library_);
    ASSERT_EQ(start(std::string(ENGINE_MODULE_RELOAD) + "/enginereloader", library_.string() + " 2"), 0);
    call([] {
      dbi_set_hook(1, hooks::record<1>);
      dbi_set_hook(11, hooks::record<11>);
    });
  }
  void TearDown() override {
    call([] { dbi_update_modules(kEndSession, nullptr, nullptr); });
  }

  // The modules of a target event to the life cycle, as the stop handler
  // hands them on: the event record it wrote.
  EVT hand_on(const target_event& seen, int request) {
    EVT event{};
    EXPECT_EQ(call([&] {
                stop_module* modules = stop_modules_build(seen.module_count, seen.module_table, 3);
                dbi_update_modules(request, modules, &event);
                stop_modules_free(modules);
              }),
              0);
    return event;
  }

  // Runs to the next event of `kind`, handing every module event on the
  // way to the life cycle; the event record of the last one.
  EVT run_to_modules(uint16_t kind) {
    EVT event{};
    for (int i = 0; i < 100; ++i) {
      target_event seen{};
      int answer = -100;
      EXPECT_EQ(call([&] { answer = eng_continue_target(0, 0, &seen); }), 0);
      EXPECT_EQ(answer, 0);
      call([&] { loc_clear(&seen.location); });
      if (seen.kind == kTargetProcessEnded) {
        ADD_FAILURE() << "the debuggee ended before event " << kind;
        return event;
      }
      if (seen.kind != kTargetModulesLoaded && seen.kind != kTargetModulesUnloaded) continue;
      event = hand_on(seen, seen.kind == kTargetModulesLoaded ? kModulesLoaded : kModulesUnloaded);
      if (seen.kind == kind && event.module_ids != nullptr) return event;
    }
    ADD_FAILURE() << "no event " << kind << " of the library";
    return event;
  }
  // Continues to the next breakpoint stop: its address.
  uint64_t run_to_breakpoint() {
    target_event stop{};
    EXPECT_EQ(run_to(kTargetBreakpoint, &stop).back(), kTargetBreakpoint);
    return stop.location.address;
  }

  prg_node* unit(const char* name) {
    if (ses_modules().first == nullptr) return nullptr;
    for (auto* root = static_cast<prg_node*>(ses_modules().first->first_unit); root != nullptr; root = root->next)
      if (std::string(name_bytes(root->name), root->name->length) == name) return root;
    return nullptr;
  }
  uint64_t run_address() {
    return dbgtarget_test::mapped_base(started_.process_id, kReloadLibrary) + nm_value(library_.string(), "rlda_run");
  }
  static std::vector<uint16_t> ids(const EVT& event) {
    auto* list = static_cast<const uint16_t*>(event.module_ids);
    return list == nullptr ? std::vector<uint16_t>{} : std::vector<uint16_t>{list + 1, list + 1 + list[0]};
  }

  testing_support::TempDir folder_;
  std::vector<std::string> dirs_;
  std::vector<char*> pointers_;
  std::filesystem::path library_;
};

TEST_F(ModuleReloadTest, PointsFollowTheLibraryOutAndBackAndARebuiltUnitIsDropped) {
  // The program and the system's libraries at the start carry no debug
  // information: no record, no ID.
  ASSERT_GT(started_.module_count, 0u);
  EXPECT_THAT(ids(hand_on(started_, kModulesLoaded)), IsEmpty());
  EXPECT_EQ(ses_modules().first, nullptr);
  EXPECT_THAT(hooks::calls, in_slots_1_and_11({{9, "-"}}));
  hooks::calls.clear();

  const EVT loaded = run_to_modules(kTargetModulesLoaded);
  ASSERT_NE(ses_modules().first, nullptr);
  EXPECT_EQ(ses_modules().first->next, nullptr);
  const uint16_t id = ses_modules().first->id;
  EXPECT_EQ(loaded.type, kEventModulesLoaded);
  EXPECT_THAT(ids(loaded), ElementsAre(id));
  EXPECT_THAT(dropped_chain(loaded), IsEmpty());
  EXPECT_THAT(hooks::calls, in_slots_1_and_11({{6, "RLDA"}, {6, "RLDB"}, {9, "-"}}));
  prg_node* rlda = unit("RLDA");
  ASSERT_NE(rlda, nullptr);
  prg_node* program = rlda->first_child;
  ASSERT_NE(program, nullptr);
  int marker = 0, set = -1;
  call([&] { set = pnt_set(11, program, 1, kRunOffset, &marker, 0); });
  ASSERT_EQ(set, 1);
  EXPECT_EQ(run_to_breakpoint(), run_address());

  hooks::calls.clear();
  const EVT unloaded = run_to_modules(kTargetModulesUnloaded);
  EXPECT_EQ(unloaded.type, kEventModulesUnloaded);
  EXPECT_THAT(ids(unloaded), ElementsAre(id));
  EXPECT_THAT(hooks::calls, in_slots_1_and_11({{10, "RLDA"}, {10, "RLDB"}, {11, "-"}}));
  EXPECT_EQ(ses_modules().first->loaded, 0);
  for (prg_node* node : {rlda, program}) EXPECT_EQ(node->points_lifted, 1);
  EXPECT_EQ(rlda->unloaded, 1);
  EXPECT_EQ(pnt_table_of(program)->buckets[pnt_bucket(1, kRunOffset)]->planted, 0);

  // The library is built again: RLDB's option text copy is another.
  std::filesystem::path rebuilt = library_;
  rebuilt += ".new";
  std::filesystem::copy_file(std::string(ENGINE_MODULE_RELOAD) + "/rebuilt/libenginereload.so", rebuilt);
  std::filesystem::rename(rebuilt, library_);

  hooks::calls.clear();
  const EVT again = run_to_modules(kTargetModulesLoaded);
  EXPECT_THAT(ids(again), ElementsAre(id));
  EXPECT_THAT(dropped_chain(again), ElementsAre(dropped_block{id, {2}}));
  EXPECT_THAT(hooks::calls, in_slots_1_and_11({{7, "RLDA"}, {8, "RLDB"}, {9, "-"}}));
  EXPECT_EQ(unit("RLDB"), nullptr);
  EXPECT_EQ(unit("RLDA"), rlda) << "the kept unit is the same record";
  EXPECT_EQ(ses_modules().first->loaded, 1);
  for (prg_node* node : {rlda, program}) EXPECT_EQ(node->points_lifted, 0);
  EXPECT_EQ(rlda->unloaded, 0);
  // Planted again where the library lies now: the second call stops there.
  EXPECT_EQ(run_to_breakpoint(), run_address());

  hooks::calls.clear();
  run_to_modules(kTargetModulesUnloaded);
  EXPECT_THAT(hooks::calls, in_slots_1_and_11({{10, "RLDA"}, {11, "-"}}));
  // The session's end after the unload frees everything and tells no hook.
  hooks::calls.clear();
  call([] { dbi_update_modules(kEndSession, nullptr, nullptr); });
  EXPECT_THAT(hooks::calls, IsEmpty());
  EXPECT_EQ(ses_modules().first, nullptr);
  EXPECT_THAT(internal_errors(), IsEmpty());
}

}  // namespace
}  // namespace debugengine::testing
