// Switch points and frames in a real debuggee driven through DBQ_CONT:
// engine_call_chain runs CALLA -> CALLB -> CALLC(2) -> CALLC(1) -> CALLC(0)
// -> CALLD (nested in CALLC). The debug information of its object lies in
// the session's directory; every offset comes from the labels nm lists.
#include <signal.h>
#include <sys/wait.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "debugger/engine/entries/commands/stop_position.h"
#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/program_model/frames/machine_state.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/services/pool_inspection.h"
#include "debugger/engine/points/stops/switch_handler.h"
#include "debugger/engine/points/stops/thread_operations.h"
#include "debugger/engine/program_model/target/target_calls.h"
#include "debugger/engine/tests/call_chain_units.h"
#include "debugger/engine/tests/debug_info_fixture.h"
#include "debugger/engine/tests/frame_fixture.h"
#include "debugger/engine/tests/session_fixture.h"
#include "debugger/engine/debug_info/modules/module_list.h"
#include "debugger/engine/entries/session/caller_procedures.h"
#include "debugger/engine/points/stops/current_stop.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/program_model/target/debuggee_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kCallChainProgram = ENGINE_CALL_CHAIN;
const call_chain_units kChain{kCallChainProgram};

uint64_t symbol(const std::string& name) { return kChain.symbol(name); }
std::string text_of(const char* text) { return text == nullptr ? "(null)" : text; }
// A front end's allocator that gives out after `left` blocks.
struct limited_allocator {
  static inline int left = 0;
  static void* allocate(uint32_t size) { return left-- > 0 ? front_end::allocate(size) : nullptr; }
};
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

// The frames at (or inside) the deepest CALLC: three CALLCs, CALLB and
// CALLA, the innermost just entered and each other waiting at its call.
void expect_deepest_callc(const std::vector<frame_facts>& facts, const call_chain_units& chain) {
  std::vector<std::string> programs;
  for (const frame_facts& f : facts) programs.push_back(f.program);
  EXPECT_THAT(programs, ElementsAre("CALLC", "CALLC", "CALLC", "CALLB", "CALLA"));
  ASSERT_EQ(facts.size(), 5u);
  EXPECT_EQ(facts[0].state, 0);
  EXPECT_EQ(facts[1].to, chain.offset_in("CALLC", "callc_return"));
  EXPECT_EQ(facts[2].to, chain.offset_in("CALLC", "callc_return"));
  EXPECT_EQ(facts[3].to, chain.offset_in("CALLB", "callb_return"));
  EXPECT_EQ(facts[4].to, chain.offset_in("CALLA", "calla_return"));
  for (const frame_facts& f : facts) EXPECT_TRUE(f.direct) << f;
}

struct hook_state {
  static inline int stop_at_generation = 0;
  static inline uint16_t stop_at_exit_of = 0;  // program ID whose exit asks for a stop
  static inline bool stop_at_nested = false;   // the entry of CALLD
  static inline std::vector<uint16_t> asked;   // the codes the hook was asked with
  static inline int resolved_when_asked = 0;   // asked while the thread's stop position was resolved
};
// Asks for a stop at the entry of CALLC's chosen generation, or at the
// exit of the chosen program.
int stopping_hook(uint16_t code, uint16_t, uint32_t thread, frm_frame* frame) {
  hook_state::asked.push_back(code);
  if (const thr_node* node = thr_table_find(ses_run().threads, thread); node != nullptr)
    hook_state::resolved_when_asked += node->entry.state->pos_valid;
  if (frame == nullptr) return 0;
  if (code == 1 && frame->program->name->length == 5 && std::memcmp(name_bytes(frame->program->name), "CALLC", 5) == 0)
    return frm_count_generation(frame, nullptr) == static_cast<uint32_t>(hook_state::stop_at_generation) ? 1 : 0;
  if (code == 2 && frame->program->id == hook_state::stop_at_exit_of) return 1;
  if (code == 1 && hook_state::stop_at_nested && frame->program->prg_kind == kNestedProgram) return 1;
  return 0;
}

class CallChainTest : public SessionTest {
 protected:
  void start_chain(bool c_recursive, bool statement_ranges = true) {
    call_chain_units chain{kCallChainProgram};
    chain.statement_ranges = statement_ranges;
    chain.labels = labels_;
    chain.write(folder_.path().string(), c_recursive);
    ASSERT_EQ(start_in(kCallChainProgram, folder_.path().string()), 0);
    ASSERT_NE(ses_modules().first, nullptr);
    hook_state::stop_at_generation = 0;
    hook_state::stop_at_exit_of = 0;
    hook_state::stop_at_nested = false;
    hook_state::asked.clear();
    hook_state::resolved_when_asked = 0;
    ses_enter(session_);
    ses_set_check_hook(11, stopping_hook, 2);
  }
  // Runs to the entry of the third, deepest CALLC.
  void run_to_third_callc(bool statement_ranges = true) {
    start_chain(true, statement_ranges);
    hook_state::stop_at_generation = 3;
    reported_stop stop = run();
    ASSERT_EQ(stop.result, 0);
    ASSERT_EQ(stop.evt.type, kEvtSwitchEntry);
  }
  void write_target(uint64_t address, const void* bytes, uint32_t size) {
    run_in_entry_frame(session_, nullptr, [&] {
      tgt_mem_request request{nullptr, nullptr, 0, address, size, const_cast<void*>(bytes)};
      EXPECT_EQ(eng_write_target(&request), 0);
      return int16_t{0};
    });
  }
  uint32_t stopped_thread() const { return ses_run().threads->stop_node->entry.thread; }
  // The stopped thread's stack and frame pointers, read and written.
  void stack_registers(uint64_t* stack_pointer, uint64_t* frame_pointer) {
    int32_t detail = 0;
    ASSERT_EQ(dbqrregi(ses_debuggee().dbginf, stopped_thread(), &detail), 0);
    *stack_pointer = ses_debuggee().dbginf->regs->regi[kRegRsp];
    *frame_pointer = ses_debuggee().dbginf->regs->regi[kRegRbp];
  }
  void set_stack(uint64_t stack_pointer, uint64_t frame_pointer) {
    ::dbginf* info = ses_debuggee().dbginf;
    int32_t detail = 0;
    ASSERT_EQ(dbqrregi(info, stopped_thread(), &detail), 0);
    info->regs->regi[kRegRsp] = stack_pointer;
    info->regs->regi[kRegRbp] = frame_pointer;
    info->regs->changed[kRegRsp] = info->regs->changed[kRegRbp] = 1;
    ASSERT_EQ(dbqrregu(info, stopped_thread(), &detail), 0);
  }
  frm_stack* holder() const { return &ses_run().threads->stop_node->entry.state->frames; }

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
  bool labels_ = false;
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
    if (stop.evt.type == kEvtSwitchReport) ses_run().ccd = &go_on;
  }
  // CALLC's second and third invocations; nothing else asks to stop.
  EXPECT_THAT(reports, ElementsAre(std::pair{int{kEvtSwitchReport}, 1}, std::pair{int{kEvtSwitchReport}, 1},
                                   std::pair{int{kEvtProcessEnded}, 0}));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// The frames at the deepest CALLC's entry, kept by the switch points, and
// rebuilt from the stack; and the stack gdb sees at the same place.
TEST_F(CallChainTest, FramesKeptByTheSwitchPointsEqualTheStackAndGdbsView) {
  ASSERT_NO_FATAL_FAILURE(run_to_third_callc());
  const std::vector<frame_facts> kept = facts_of(frm_stack_head(holder()));
  ASSERT_NO_FATAL_FAILURE(expect_deepest_callc(kept, kChain));
  EXPECT_EQ(rebuilt(), kept);

  // gdb, stopped at the third entry of callc in a run of its own: the same
  // return addresses, and frames as far apart as ours.
  const std::string entry = std::to_string(symbol("callc_entry"));
  std::string command = "gdb -nx -batch -ex 'break *" + entry + "' -ex run -ex continue -ex continue -ex bt";
  for (int level = 0; level < 5; ++level) command += " -ex 'frame " + std::to_string(level) + "' -ex 'info frame'";
  command += " " + kCallChainProgram + " 2>&1";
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

// Debug information need not give a program statement ranges: a caller's
// position is then the call before its return address.
TEST_F(CallChainTest, AProgramWithoutStatementRangesTakesTheCallBeforeItsReturnAddress) {
  ASSERT_NO_FATAL_FAILURE(run_to_third_callc(false));
  const std::vector<frame_facts> kept = facts_of(frm_stack_head(holder()));
  ASSERT_NO_FATAL_FAILURE(expect_deepest_callc(kept, kChain));
  for (const frm_frame* at = frm_stack_head(holder())->next; at != nullptr; at = at->next) {
    EXPECT_EQ(at->state, 1);
    EXPECT_EQ(at->from.offset + 5, at->to.offset);
  }
  EXPECT_EQ(rebuilt(), kept);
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
  ASSERT_NO_FATAL_FAILURE(run_to_third_callc());
  const std::vector<frame_facts> kept = facts_of(frm_stack_head(holder()));
  ASSERT_EQ(kept.size(), 5u);
  auto write_word = [&](uint64_t address, uint64_t value) { write_target(address, &value, sizeof value); };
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

// Frame pointers never leave the thread's stack. The thread is moved onto
// a stack of its own in a block mapped in the debuggee, whose one frame
// holds the real second CALLC's frame pointer: readable, rising and
// aligned, but outside that stack, so the walk ends there. A frame
// pointer outside the stack is not followed at all; nor is a caller looked
// for outside it.
TEST_F(CallChainTest, AFramePointerOutsideTheThreadsStackEndsTheWalks) {
  ASSERT_NO_FATAL_FAILURE(run_to_third_callc());
  const std::vector<frame_facts> kept = facts_of(frm_stack_head(holder()));
  ASSERT_EQ(kept.size(), 5u);
  const uint32_t thread = stopped_thread();
  uint64_t rsp = 0, rbp = 0;
  ASSERT_NO_FATAL_FAILURE(stack_registers(&rsp, &rbp));
  uint64_t block = 0;
  run_in_entry_frame(session_, nullptr, [&] {
    uint16_t reason = 0;
    block = eng_alloc_target(4096, &reason);
    return int16_t{0};
  });
  ASSERT_NE(block, 0u);
  const uint64_t frame[2] = {kept[1].frame_address, symbol("callc_return")};
  write_target(block + 2048, frame, sizeof frame);

  set_stack(block + 2032, block + 2048);
  std::vector<frame_facts> facts = rebuilt();
  ASSERT_EQ(facts.size(), 2u);
  EXPECT_EQ(facts[0].frame_address, block + 2048);
  EXPECT_EQ(facts[1], kept[1]);  // from the return address beside the pointer

  set_stack(rsp, block + 2048);
  facts = rebuilt();
  ASSERT_EQ(facts.size(), 1u);
  EXPECT_EQ(facts[0].program, "CALLC");

  // Nor is the innermost program frame's caller looked for outside the
  // stack: the block's frame names a frame below the real stack pointer
  // that holds the program frame's address and a return address into it.
  const uint64_t below = kept[0].frame_address - 64;
  const uint64_t into_program[2] = {kept[0].frame_address, symbol("callc_return")};
  write_target(below, into_program, sizeof into_program);
  write_target(block + 2048, &below, sizeof below);
  set_stack(block + 2032, block + 2048);
  uint64_t caller = 0;
  run_in_entry_frame(session_, nullptr, [&] {
    caller = frm_caller_address(thread, 0);
    return int16_t{0};
  });
  EXPECT_EQ(caller, 1u);  // not found

  set_stack(rsp, rbp);
  EXPECT_EQ(rebuilt(), kept);
  run_in_entry_frame(session_, nullptr, [&] {
    eng_free_target(block);
    return int16_t{0};
  });
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// An in-program call (a kind-8 point without the 382 flag) finds where it
// returns to in the word just below the stack pointer: the frame waits
// there with a return point and the call's five bytes as its position. A
// call into another program of the frame's machine frame opens a hidden
// frame of that program, told to the hooks as code 6.
TEST_F(CallChainTest, AnInProgramCallWaitsAtTheReturnAddressBelowTheStackPointer) {
  ASSERT_NO_FATAL_FAILURE(run_to_third_callc());
  const uint32_t thread = stopped_thread();
  frm_frame* callc = frm_stack_head(holder());
  const int16_t section = callc->next->to.section;
  const uint32_t back = offset_in("CALLC", "callc_return"), here = offset_in("CALLC", "callc_entry");
  uint64_t below = 0;
  run_in_entry_frame(session_, nullptr, [&] {
    below = frm_registers(thread).stack_pointer - 8;
    return int16_t{0};
  });
  const uint64_t word = symbol("callc_return");
  write_target(below, &word, sizeof word);
  auto in_program_call = [&](prg_node* program) {
    int reported = -1;
    run_in_entry_frame(session_, nullptr, [&] {
      sw_point* point = sw_create(section, here, kInProgramCall, 7, 0);
      sw_insert(program, point, nullptr);
      reported = evt_switch_point(thread, program, section, here, point);
      return int16_t{0};
    });
    return reported;
  };
  auto waits_at_the_return = [&] {
    ASSERT_NE(callc->return_point, nullptr);
    EXPECT_EQ(sw_kind(callc->return_point), kReturnPoint);
    EXPECT_EQ(callc->return_point->offset, back);
    EXPECT_EQ(callc->state, 1);
    EXPECT_EQ(callc->from.offset, back - 5);
    EXPECT_EQ(callc->to.offset, back);
    ASSERT_NE(callc->saved_positions, nullptr);  // the entry's position, pushed once
    EXPECT_EQ(callc->saved_positions->next, nullptr);
  };

  hook_state::asked.clear();
  EXPECT_EQ(in_program_call(callc->program), 0);
  waits_at_the_return();
  EXPECT_EQ(frm_stack_head(holder()), callc);
  EXPECT_THAT(hook_state::asked, IsEmpty());

  prg_node* calld = callc->program->first_child;
  EXPECT_EQ(in_program_call(calld), 0);
  waits_at_the_return();
  frm_frame* hidden = frm_stack_head(holder());
  ASSERT_NE(hidden, callc);
  EXPECT_EQ(hidden->program, calld);
  EXPECT_EQ(hidden->flags & (kHidden | kDirectCaller), kHidden);
  EXPECT_EQ(hidden->entry_ordinal, 7u);
  EXPECT_EQ(hidden->next, callc);
  EXPECT_THAT(hook_state::asked, ElementsAre(6));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// A frame entered at an address gets the call before it as its position
// for the stop, kept in the holder and restored afterwards; a COBOL main
// program entered from elsewhere takes its resume position instead.
TEST_F(CallChainTest, AnEnteredFramesPositionIsKeptForTheStopAndRestored) {
  ASSERT_NO_FATAL_FAILURE(run_to_third_callc());
  const uint32_t thread = stopped_thread();
  frm_frame* callc = frm_stack_head(holder());
  prg_node* program = callc->program;
  const int16_t section = callc->next->to.section;
  const uint32_t back = offset_in("CALLC", "callc_return"), resume = offset_in("CALLC", "callc_entry");
  struct row {
    const char* label;
    bool cobol_main;  // a COBOL main program with a resume position
    uint8_t state;    // the frame's before the call
    int entered;
    uint32_t from, to;
  } rows[] = {
      {"callc_return", false, 0, 1, back - 5, back},
      {"callb_return", false, 0, 0, 0, 0},  // another program's address
      {"callb_return", true, 0, 1, resume, resume + 1},
      {"callc_return", false, 2, 0, 0, 0},  // a frame with a position of its own
  };
  const uint8_t language = program->language;
  for (const row& r : rows) {
    SCOPED_TRACE(r.label);
    program->language = r.cobol_main ? kCobolLanguage : language;
    program->kind_flag = r.cobol_main ? 1 : 0;
    callc->resume = r.cobol_main ? code_position{section, resume} : code_position{};
    callc->state = r.state;
    int entered = -1;
    frm_frame during{};
    run_in_entry_frame(session_, nullptr, [&] {
      entered = frm_enter_position(thread, symbol(r.label));
      during = *callc;
      frm_restore_position(thread);
      return int16_t{0};
    });
    EXPECT_EQ(entered, r.entered);
    if (r.entered == 1) {
      EXPECT_EQ(during.state, 1);
      EXPECT_EQ(during.from.offset, r.from);
      EXPECT_EQ(during.to.offset, r.to);
      EXPECT_EQ(during.to.section, section);
    }
    EXPECT_EQ(callc->state, r.state);  // as it was
    EXPECT_EQ(callc->to.offset, 0u);
    EXPECT_EQ(holder()->flags & 0x2, 0u);
  }
  program->language = language;
  program->kind_flag = 0;
  callc->state = 0;
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// Attached to a running program, the engine knows no frames until an
// event needs them: the first exception after the attach rebuilds them
// from the machine stack. The call chain's variant waits in the deepest
// CALLC until the debugger sets its flag, then runs into an invalid
// instruction.
TEST_F(CallChainTest, TheFirstExceptionAfterAnAttachRebuildsTheFramesFromTheStack) {
  const call_chain_units trap{ENGINE_CALL_CHAIN_TRAP};
  trap.write(folder_.path().string(), true);
  const pid_t child = spinning(ENGINE_CALL_CHAIN_TRAP);
  ASSERT_GT(child, 0);
  directory_ = folder_.path().string();
  const char* directories[] = {directory_.c_str(), nullptr};
  program_ = ENGINE_CALL_CHAIN_TRAP;
  ASSERT_EQ(DBQ_ATTC(nullptr, static_cast<uint32_t>(child), program_.c_str(), 0, 0, directories, &control_, 0, 0,
                     front_end::allocate, 0, front_end::message, run_control_front_end::prompt, &conversions_,
                     &session_, &ccd_, &lid_, &tlt_),
            0);
  ASSERT_NE(ses_modules().first, nullptr);
  ASSERT_EQ(tlt_->count, 1u);
  const uint32_t thread = tlt_->threads[0];
  frm_stack* list = &thr_table_find(ses_run().threads, thread)->entry.state->frames;
  EXPECT_EQ(frm_stack_head(list), nullptr);
  const uint8_t go = 1;
  write_target(trap.symbol("chain_go"), &go, sizeof go);

  reported_stop stop = run();
  ASSERT_EQ(stop.result, 0);
  ASSERT_EQ(stop.evt.type, kEvtLastChance);
  const std::vector<frame_facts> facts = facts_of(frm_stack_head(list));
  ASSERT_NO_FATAL_FAILURE(expect_deepest_callc(facts, trap));
  for (size_t i = 0; i + 1 < facts.size(); ++i) EXPECT_LT(facts[i].frame_address, facts[i + 1].frame_address);
  EXPECT_THAT(internal_errors(), IsEmpty());

  ses_free_session(session_);
  session_ = nullptr;
  kill(-child, SIGKILL);
  waitpid(child, nullptr, 0);
}

// Where the thread stands for one stop, by the switch points at the
// address and the frames; the stop's end takes back what it added.
TEST_F(CallChainTest, TheStopPositionFollowsTheFramesAtTheAddress) {
  ASSERT_NO_FATAL_FAILURE(run_to_third_callc());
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

// A thread that another thread's event finds outside its innermost
// program is marked, its frame positioned at the call it waits in; the
// release of the mark before the run goes on brings the program's switch
// points up to date and, with switch 24 off, clears that position. The
// thread is made to stand in a callee: its frame pointer names a frame
// below the stack pointer whose return address lies in CALLC.
TEST_F(CallChainTest, AThreadOutsideItsProgramIsMarkedUntilTheRunGoesOn) {
  ASSERT_NO_FATAL_FAILURE(run_to_third_callc());
  thr_entry* entry = &ses_run().threads->stop_node->entry;
  frm_frame* callc = frm_stack_head(holder());
  uint64_t rsp = 0, rbp = 0;
  ASSERT_NO_FATAL_FAILURE(stack_registers(&rsp, &rbp));
  const uint64_t callee[2] = {callc->frame_address, symbol("callc_return")};
  write_target(rsp - 64, callee, sizeof callee);
  ASSERT_NO_FATAL_FAILURE(set_stack(rsp - 128, rsp - 64));
  const uint16_t kind = entry->state->stop_kind;
  const uint64_t address = entry->state->stop_location.address;
  struct row {
    const char* at;  // where the thread stands
    bool marked;
  } rows[] = {{"run_chain", true}, {"callc_entry", false}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.at);
    bool marked = false;
    frm_frame during{};
    run_in_entry_frame(session_, nullptr, [&] {
      entry->state->stop_kind = kStopNone;  // the other thread's event left it none
      entry->state->stop_location.address = symbol(r.at);
      thr_mark_frames(entry, 1);
      marked = frm_stack_marked(holder());
      during = *callc;
      thr_mark_frames(entry, 0);
      return int16_t{0};
    });
    EXPECT_EQ(marked, r.marked);
    EXPECT_EQ(during.to.offset, r.marked ? offset_in("CALLC", "callc_return") : 0);
    EXPECT_FALSE(frm_stack_marked(holder()));
    EXPECT_EQ(callc->state, 0);
  }
  entry->state->stop_kind = kind;
  entry->state->stop_location.address = address;
  ASSERT_NO_FATAL_FAILURE(set_stack(rsp, rbp));
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// A position asked for while released is resolved for the moment only:
// the temporary frame entry code needs is gone again afterwards. A thread
// entry without a state has no position.
TEST_F(CallChainTest, AReleasedPositionAskedForIsResolvedForTheMomentOnly) {
  ASSERT_NO_FATAL_FAILURE(run_to_third_callc());
  thr_entry* entry = &ses_run().threads->stop_node->entry;
  frm_frame* innermost = frm_stack_head(holder());
  void* program = nullptr;
  uint16_t section = 0;
  uint32_t offset = 7;
  run_in_entry_frame(session_, nullptr, [&] {
    thr_position(entry, 0);
    entry->state->stop_location.address = symbol("callc");
    thr_stop_position(entry, &program, &section, &offset);
    return int16_t{0};
  });
  ASSERT_EQ(program, innermost->program);
  EXPECT_EQ(section, 1);
  EXPECT_EQ(offset, offset_in("CALLC", "callc"));
  EXPECT_EQ(entry->state->pos_valid, 0);
  EXPECT_EQ(entry->state->pos_program, nullptr);
  EXPECT_EQ(frm_stack_head(holder()), innermost);

  thr_entry bare{9, 3, kNewThreadFlags, nullptr};
  offset = 7;
  run_in_entry_frame(session_, nullptr, [&] {
    thr_stop_position(&bare, &program, &section, &offset);
    return int16_t{0};
  });
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(section, 0);
  EXPECT_EQ(offset, 0u);
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// At every stop DBQ_CONT reports, where the stopped thread stands agrees
// with its frames: resolved once the handlers have moved them, handed out
// in the RPO and the session's stop data, and taken back before the
// debuggee runs on. The run stops at
// the deepest CALLC's entry, then at each exit a hook asks for: CALLD's
// (ID 3) runs on; each CALLC's frame is gone at its exit, and CALLA,
// leaving no caller, stands at its exit on its exited frame for the stop.
TEST_F(CallChainTest, EachStopsPositionAgreesWithItsFramesAndTheResumeTakesItBack) {
  start_chain(true);
  hook_state::stop_at_generation = 3;
  hook_state::stop_at_exit_of = 2;  // every program's own ID
  using names = std::vector<std::string>;
  struct row {
    int type;
    names frames;
    const char* program;    // of the stop position
    const char* label;      // its offset
    uint32_t generation;    // of the stop program, when it is the innermost frame's
    const char* statement;  // the stop's: each program's one statement, its entry
  } rows[] = {
      {kEvtSwitchEntry, {"CALLC", "CALLC", "CALLC", "CALLB", "CALLA"}, "CALLC", "callc_entry", 3, "callc_entry"},
      {kEvtSwitchExit, {"CALLC", "CALLC", "CALLB", "CALLA"}, "CALLC", "callc_exit", 2, "callc_entry"},
      {kEvtSwitchExit, {"CALLC", "CALLB", "CALLA"}, "CALLC", "callc_exit", 1, "callc_entry"},
      // Back in another program, the place is the exiting program's own.
      {kEvtSwitchExit, {"CALLB", "CALLA"}, "CALLC", "callc_exit", 0, "callc_entry"},
      {kEvtSwitchExit, {"CALLA"}, "CALLB", "callb_exit", 0, "callb_entry"},
      {kEvtSwitchExit, {"CALLA"}, "CALLA", "calla_exit", 1, "calla_entry"},
      {kEvtProcessEnded, {}, nullptr, nullptr, 0, nullptr},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::PrintToString(r.frames));
    reported_stop stop = run();
    ASSERT_EQ(stop.result, 0);
    ASSERT_EQ(stop.evt.type, r.type);
    names frames;
    for (const frame_facts& f : facts_of(frm_stack_head(holder()))) frames.push_back(f.program);
    EXPECT_EQ(frames, r.frames);
    const thr_state* state = ses_run().threads->stop_node->entry.state;
    ASSERT_NE(stop.rpo, nullptr);
    if (r.program == nullptr) {
      EXPECT_EQ(state->pos_program, nullptr);
      EXPECT_EQ(ses_stop().program, nullptr);
      EXPECT_EQ(stop.rpo->program_name, nullptr);
      EXPECT_EQ(frm_stack_exited(holder()), nullptr);
      continue;
    }
    EXPECT_EQ(state->pos_valid, 1);
    ASSERT_NE(state->pos_program, nullptr);
    const name_record* name = static_cast<const prg_node*>(state->pos_program)->name;
    EXPECT_EQ(std::string(name_bytes(name), name->length), r.program);
    EXPECT_EQ(state->pos_statement, 1);  // the units' code section
    EXPECT_EQ(state->pos_offset, offset_in(r.program, r.label));
    EXPECT_EQ(stop.rpo->offset, state->pos_offset);
    EXPECT_EQ(stop.rpo->address, state->stop_location.address);
    // The RPO's statement: at its first byte only at the entry; the program's
    // generation while it is the innermost frame's.
    EXPECT_EQ(stop.rpo->statement_start, std::strcmp(r.label, r.statement) == 0 ? 1 : 0);
    EXPECT_EQ(stop.rpo->generation, r.generation);
    EXPECT_EQ(text_of(stop.rpo->statement.program.first), r.program);
    EXPECT_EQ(frm_stack_head(holder())->flags & kTemporary, 0);
    // The session's data of the stop.
    EXPECT_EQ(ses_stop().program, state->pos_program);
    EXPECT_EQ(ses_stop().generation, r.generation);
    ASSERT_NE(ses_stop().positions, nullptr);
    EXPECT_EQ(ses_stop().positions->code_offset, offset_in(r.program, r.statement));
  }
  // The switch points ran while no stop position was resolved.
  EXPECT_EQ(hook_state::resolved_when_asked, 0);
  EXPECT_THAT(internal_errors(), IsEmpty());
}

// The stop position record at the deepest CALLC's entry against the unit's
// debug information: the statement and its names, the first byte of the
// statement and the one after it, the range level under switch 384, the
// generation, the unit.
TEST_F(CallChainTest, TheStopRecordHoldsTheStatementItsNamesAndTheGeneration) {
  labels_ = true;
  start_chain(true);
  hook_state::stop_at_generation = 3;
  reported_stop stop = run();
  ASSERT_EQ(stop.result, 0);
  ASSERT_EQ(stop.evt.type, kEvtSwitchEntry);
  ASSERT_NE(stop.rpo, nullptr);
  const RPO& rpo = *stop.rpo;
  EXPECT_EQ(text_of(rpo.program_name), "CALLC");
  EXPECT_EQ(rpo.offset, offset_in("CALLC", "callc_entry"));
  EXPECT_EQ(rpo.statement.file_line, 20u);  // CALLC's entry statement: line 10 x its ID
  EXPECT_EQ(rpo.statement.file, 0);
  EXPECT_EQ(text_of(rpo.statement.program.first), "CALLC");
  EXPECT_EQ(rpo.statement.program.second, nullptr);
  EXPECT_EQ(rpo.statement_start, 1);
  EXPECT_EQ(text_of(rpo.section_name), "CALLC-SEC");
  EXPECT_EQ(text_of(rpo.paragraph_name), "CALLC-PARA");
  EXPECT_EQ(rpo.generation, 3u);
  EXPECT_EQ(rpo.range_level, 0);
  EXPECT_EQ(rpo.unit_id, 3);  // the object's units by name: CALLA, CALLB, CALLC
  EXPECT_EQ(rpo.language, 3);
  EXPECT_EQ(rpo.module_id, ses_stop().module_id);
  EXPECT_NE(rpo.module_id, 0);

  thr_state* state = ses_run().threads->stop_node->entry.state;
  const uint32_t thread = stopped_thread();
  auto filled = [&] {
    RPO again;
    std::memset(&again, 0xEE, sizeof again);
    const int16_t result =
        run_in_entry_frame(session_, nullptr, [&] { return int16_t(thr_fill_rpo(&again, thread, kCallerPool, 0)); });
    EXPECT_EQ(result, static_cast<int16_t>(again.statement_start));
    return again;
  };
  // One byte into the statement: the same statement, not at its start.
  state->pos_offset += 1;
  const RPO inside = filled();
  state->pos_offset -= 1;
  EXPECT_EQ(inside.statement_start, 0);
  EXPECT_EQ(inside.statement.file_line, 20u);
  EXPECT_EQ(inside.offset, rpo.offset + 1);
  // Switch 384 on: the frame's range count and the statement's scope depth.
  const uint32_t items = frm_item_flags(frm_stack_head(holder()));
  run_in_entry_frame(session_, nullptr, [] {
    ses_set_switches(384, 1);
    return int16_t{0};
  });
  EXPECT_EQ(filled().range_level, items + 2);  // the entry's scope is 2 deep
  // The caller's allocator giving out during the fill: -2, and the
  // statement's names (pool 4) given back.
  ses_enter(session_);
  const auto free_blocks = [] {
    std::vector<std::vector<uint32_t>> blocks;
    for (const chunk_view& chunk : pool_chunks(4)) blocks.push_back(chunk.free_sizes);
    return blocks;
  };
  const auto before = free_blocks();
  // The module's and the program's names still come, the SPO's texts not.
  limited_allocator::left = 2;
  ses_caller().alloc = limited_allocator::allocate;
  RPO refused{};
  EXPECT_EQ(run_in_entry_frame(session_, nullptr, [&] { return int16_t(thr_fill_rpo(&refused, thread, kCallerPool, 0)); }),
            -2);
  ses_caller().alloc = front_end::allocate;
  EXPECT_NE(refused.program_name, nullptr);
  ses_enter(session_);
  EXPECT_EQ(free_blocks(), before);
  EXPECT_THAT(internal_errors(), IsEmpty());
}

}  // namespace
}  // namespace debugengine::testing
