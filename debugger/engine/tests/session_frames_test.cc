// Switch points and frames in a real debuggee driven through DBQ_CONT:
// engine_call_chain runs CALLA -> CALLB -> CALLC(2) -> CALLC(1) -> CALLC(0)
// -> CALLD (nested in CALLC). The debug information of its object lies in
// the session's directory; every offset comes from the labels nm lists.
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "debugger/engine/frames/frames.h"
#include "debugger/engine/points/switch_points.h"
#include "debugger/engine/stops/thread_operations.h"
#include "debugger/engine/target/target_calls.h"
#include "debugger/engine/tests/call_chain_units.h"
#include "debugger/engine/tests/debug_info_fixture.h"
#include "debugger/engine/tests/frame_fixture.h"
#include "debugger/engine/tests/session_fixture.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kProgram = ENGINE_CALL_CHAIN;
const call_chain_units kChain{kProgram};

uint64_t symbol(const std::string& name) { return kChain.symbol(name); }
uint32_t offset_in(const std::string& area, const std::string& label) { return kChain.offset_in(area, label); }

// What the tests compare of a frame.
struct frame_facts {
  std::string program;
  uint64_t frame_address;
  uint8_t state;
  uint32_t to;
  bool direct;
  bool operator==(const frame_facts&) const = default;
};
std::ostream& operator<<(std::ostream& out, const frame_facts& f) {
  return out << f.program << "@" << std::hex << f.frame_address << " state " << int(f.state) << " to " << f.to
             << (f.direct ? " direct" : "");
}
std::vector<frame_facts> facts_of(const frm_frame* head) {
  std::vector<frame_facts> facts;
  for (const frm_frame* at = head; at != nullptr; at = at->next)
    facts.push_back({std::string(name_bytes(at->program->name), at->program->name->length), at->frame_address,
                     at->state, at->to.offset, (at->flags & kDirectCaller) != 0});
  return facts;
}

struct hook_state {
  static inline int stop_at_generation = 0;
  static inline uint16_t stop_at_exit_of = 0;  // program ID whose exit asks for a stop
  static inline bool stop_at_nested = false;   // the entry of CALLD
};
// Asks for a stop at the entry of CALLC's chosen generation, or at the
// exit of the chosen program.
int stopping_hook(uint16_t code, uint16_t, uint32_t, frm_frame* frame) {
  if (frame == nullptr) return 0;
  if (code == 1 && frame->program->name->length == 5 && std::memcmp(name_bytes(frame->program->name), "CALLC", 5) == 0)
    return frm_count_generation(frame, nullptr) == static_cast<uint32_t>(hook_state::stop_at_generation) ? 1 : 0;
  if (code == 2 && frame->program->id == hook_state::stop_at_exit_of) return 1;
  if (code == 1 && hook_state::stop_at_nested && frame->program->prg_kind == kNestedProgram) return 1;
  return 0;
}

class CallChainTest : public SessionTest {
 protected:
  void start_chain(bool c_recursive) {
    kChain.write(folder_.path().string(), c_recursive);
    directory_ = folder_.path().string();
    const char* directories[] = {directory_.c_str(), nullptr};
    program_ = kProgram;
    ASSERT_EQ(DBQ_STRT(nullptr, program_.c_str(), "", directories, &control_, 0, 0, front_end::allocate, 0,
                       front_end::message, run_control_front_end::prompt, &conversions_, &session_, &ccd_, &lid_,
                       &process_id_, &tlt_),
              0);
    ASSERT_NE(session_->modules, nullptr);
    hook_state::stop_at_generation = 0;
    hook_state::stop_at_exit_of = 0;
    hook_state::stop_at_nested = false;
    current_session() = session_;
    ses_set_check_hook(11, stopping_hook, 2);
  }
  uint32_t stopped_thread() const { return session_->threads->stop_node->entry.thread; }
  frm_stack* holder() const { return &session_->threads->stop_node->entry.state->frames; }

  // The frames rebuilt from the machine stack at the stop (the kept ones
  // are put back afterwards).
  std::vector<frame_facts> rebuilt() {
    std::vector<frame_facts> facts;
    frm_stack* list = holder();
    frm_frame* kept = frm_stack_head(list);
    frm_stack_set_head(list, nullptr);
    run_in_entry_frame(session_, nullptr, [&] {
      frm_build_stack(stopped_thread());
      facts = facts_of(frm_stack_head(list));
      for (frm_frame* at = frm_stack_head(list); at != nullptr;) {
        frm_frame* next = at->next;
        frm_free(at);
        at = next;
      }
      return int16_t{0};
    });
    frm_stack_set_head(list, kept);
    return facts;
  }

  testing_support::TempDir folder_;
  std::string directory_;
};

TEST_F(CallChainTest, ARecursiveEntryOfAProgramWithoutTheRecursiveFlagIsReported) {
  start_chain(false);
  std::vector<std::pair<int, int>> reports;
  // A recursion report offers the front end no CONT (its subcommand list
  // leaves CONT and RUNT out); the test continues all the same to see the
  // later invocations reported.
  static const CCD go_on{1, {5}};
  for (int i = 0; i < 20; ++i) {
    reported_stop stop = run();
    ASSERT_EQ(stop.result, 0);
    reports.emplace_back(stop.evt.type, stop.evt.detail);
    if (stop.evt.type == kEvtProcessEnded) break;
    if (stop.evt.type == kEvtSwitchReport) session_->cur_ccd = &go_on;
  }
  // CALLC's second and third invocations; nothing else asks to stop.
  EXPECT_THAT(reports, ElementsAre(std::pair{int{kEvtSwitchReport}, 1}, std::pair{int{kEvtSwitchReport}, 1},
                                   std::pair{int{kEvtProcessEnded}, 0}));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// The frames at the deepest CALLC's entry, kept by the switch points, and
// rebuilt from the stack; and the stack gdb sees at the same place.
TEST_F(CallChainTest, FramesKeptByTheSwitchPointsEqualTheStackAndGdbsView) {
  start_chain(true);
  hook_state::stop_at_generation = 3;
  reported_stop stop = run();
  ASSERT_EQ(stop.result, 0);
  ASSERT_EQ(stop.evt.type, kEvtSwitchEntry);
  const std::vector<frame_facts> kept = facts_of(frm_stack_head(holder()));
  ASSERT_EQ(kept.size(), 5u);
  std::vector<std::string> programs;
  for (const frame_facts& f : kept) programs.push_back(f.program);
  EXPECT_THAT(programs, ElementsAre("CALLC", "CALLC", "CALLC", "CALLB", "CALLA"));
  EXPECT_EQ(kept[0].state, 0);  // just entered
  EXPECT_EQ(kept[1].to, offset_in("CALLC", "callc_return"));
  EXPECT_EQ(kept[3].to, offset_in("CALLB", "callb_return"));
  EXPECT_EQ(kept[4].to, offset_in("CALLA", "calla_return"));
  for (const frame_facts& f : kept) EXPECT_TRUE(f.direct) << f;
  EXPECT_EQ(rebuilt(), kept);

  // gdb, stopped at the third entry of callc in a run of its own: the same
  // return addresses, and frames as far apart as ours.
  const std::string entry = std::to_string(symbol("callc_entry"));
  std::string command = "gdb -nx -batch -ex 'break *" + entry + "' -ex run -ex continue -ex continue -ex bt";
  for (int level = 0; level < 5; ++level) command += " -ex 'frame " + std::to_string(level) + "' -ex 'info frame'";
  command += " " + kProgram + " 2>&1";
  std::vector<uint64_t> pcs(4, 0), cfas;
  const std::regex pc_line(R"(^#([1-9]) +0x([0-9a-f]+) in )"), cfa_line(R"(^Stack level [0-9]+, frame at 0x([0-9a-f]+))");
  for (const std::string& line : dbgtarget_test::output_lines(command)) {
    std::smatch m;
    // The backtrace's lines; "frame N" prints its line again.
    if (std::regex_search(line, m, pc_line) && std::stoi(m[1]) <= 4 && pcs[std::stoi(m[1]) - 1] == 0)
      pcs[std::stoi(m[1]) - 1] = std::stoull(m[2], nullptr, 16);
    if (std::regex_search(line, m, cfa_line)) cfas.push_back(std::stoull(m[1], nullptr, 16));
  }
  EXPECT_EQ(pcs[0], symbol("$CALLC.CODE") + kept[1].to);
  EXPECT_EQ(pcs[1], symbol("$CALLC.CODE") + kept[2].to);
  EXPECT_EQ(pcs[2], symbol("$CALLB.CODE") + kept[3].to);
  EXPECT_EQ(pcs[3], symbol("$CALLA.CODE") + kept[4].to);
  ASSERT_EQ(cfas.size(), 5u);
  for (size_t i = 1; i < 5; ++i)  // gdb's frame address is the frame pointer + 16
    EXPECT_EQ(cfas[i] - cfas[0], kept[i].frame_address - kept[0].frame_address) << i;
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// A nested program runs in its parent's machine frame: its frame shares the
// parent's frame address, and the parent's position comes from the return
// address at the stack pointer.
TEST_F(CallChainTest, ANestedProgramsEntryPositionsItsParentFromTheStackPointer) {
  start_chain(true);
  hook_state::stop_at_nested = true;
  ASSERT_EQ(run().evt.type, kEvtSwitchEntry);
  const std::vector<frame_facts> kept = facts_of(frm_stack_head(holder()));
  ASSERT_EQ(kept.size(), 6u);
  EXPECT_EQ(kept[0].program, "CALLD");
  EXPECT_TRUE(kept[0].direct);
  EXPECT_EQ(kept[0].frame_address, kept[1].frame_address);
  EXPECT_EQ(kept[1].program, "CALLC");
  EXPECT_EQ(kept[1].state, 1);
  EXPECT_EQ(kept[1].to, offset_in("CALLC", "callc_nested_return"));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// A saved frame pointer that does not rise, is not aligned or cannot be
// read ends the walk there; the frames up to it stay.
TEST_F(CallChainTest, ADamagedStackEndsTheRebuildNotTheCall) {
  start_chain(true);
  hook_state::stop_at_generation = 3;
  ASSERT_EQ(run().evt.type, kEvtSwitchEntry);
  const std::vector<frame_facts> kept = facts_of(frm_stack_head(holder()));
  ASSERT_EQ(kept.size(), 5u);
  auto write_word = [&](uint64_t address, uint64_t value) {
    run_in_entry_frame(session_, nullptr, [&] {
      tgt_mem_request request{nullptr, nullptr, 0, address, sizeof value, &value};
      EXPECT_EQ(eng_write_target(&request), 0);
      return int16_t{0};
    });
  };
  // The second CALLC's frame holds the first one's frame pointer.
  const uint64_t at = kept[1].frame_address;
  for (uint64_t damage : {kept[0].frame_address, kept[2].frame_address + 4, uint64_t{1} << 46}) {
    SCOPED_TRACE(damage);
    write_word(at, damage);
    std::vector<frame_facts> facts = rebuilt();
    ASSERT_EQ(facts.size(), 3u);  // the first CALLC's return address is still read
    EXPECT_EQ(facts[2].frame_address, damage);
    EXPECT_EQ(facts[1], kept[1]);
  }
  write_word(at, kept[2].frame_address);
  EXPECT_EQ(rebuilt(), kept);
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// Where the thread stands for one stop, by the switch points at the
// address and the frames; the stop's end takes back what it added.
TEST_F(CallChainTest, TheStopPositionFollowsTheFramesAtTheAddress) {
  start_chain(true);
  hook_state::stop_at_generation = 3;
  ASSERT_EQ(run().evt.type, kEvtSwitchEntry);
  const uint32_t thread = stopped_thread();
  frm_frame* innermost = frm_stack_head(holder());
  struct row {
    const char* label;
    const char* program;  // of the stop position; null: none
    size_t frames;        // while the stop lasts
  } rows[] = {
      {"callc_entry", "CALLC", 5},   // the entry point of the innermost frame
      {"callb_return", "CALLB", 5},  // another program: its own place
      {"callc", "CALLC", 6},         // entry code: a temporary frame for the stop
      {"run_chain", nullptr, 5},     // no program there
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.label);
    tgt_location* location = nullptr;
    void* program = nullptr;
    uint16_t section = 0;
    uint32_t offset = 0;
    size_t during = 0;
    EXPECT_EQ(run_in_entry_frame(session_, nullptr, [&] {
      frm_stop_position(thread, symbol(r.label));
      during = facts_of(frm_stack_head(holder())).size();
      thr_stop_details(thread, &location, &program, &section, &offset);
      return int16_t{0};
    }), 0);
    EXPECT_EQ(during, r.frames);
    if (r.program == nullptr) {
      EXPECT_EQ(program, nullptr);
    } else {
      ASSERT_NE(program, nullptr);
      const name_record* name = static_cast<prg_node*>(program)->name;
      EXPECT_EQ(std::string(name_bytes(name), name->length), r.program);
    }
    run_in_entry_frame(session_, nullptr, [&] {
      frm_stop_end(thread);
      thr_stop_details(thread, &location, &program, &section, &offset);
      return int16_t{0};
    });
    EXPECT_EQ(program, nullptr);
    EXPECT_EQ(frm_stack_head(holder()), innermost);
  }
  EXPECT_THAT(internal_errors(), IsEmpty());
}

TEST_F(CallChainTest, AnExitAHookStopsAtIsReportedAndItsFrameIsGone) {
  start_chain(true);
  hook_state::stop_at_exit_of = 2;  // every program's own ID
  std::vector<std::vector<std::string>> lists;
  for (int i = 0; i < 6; ++i) {
    reported_stop stop = run();
    ASSERT_EQ(stop.result, 0);
    if (stop.evt.type != kEvtSwitchExit) break;
    std::vector<std::string> names;
    for (const frame_facts& f : facts_of(frm_stack_head(holder()))) names.push_back(f.program);
    lists.push_back(names);
  }
  // CALLD has ID 3: its exit runs on; then each CALLC, CALLB and CALLA.
  EXPECT_THAT(lists, ElementsAre(std::vector<std::string>{"CALLC", "CALLC", "CALLB", "CALLA"},
                                 std::vector<std::string>{"CALLC", "CALLB", "CALLA"},
                                 std::vector<std::string>{"CALLB", "CALLA"}, std::vector<std::string>{"CALLA"},
                                 std::vector<std::string>{}));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

}  // namespace
}  // namespace debugengine::testing
