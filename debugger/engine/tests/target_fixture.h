// A bare session (no start entry yet) driving a real traced program
// through the target call layer, every call inside an entry frame, and a
// trace library played by recording procedures.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/entries/records/target_locations.h"
#include "debugger/engine/program_model/target/target_calls.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/target/tests/test_support.h"
#include "debugger/engine/entries/session/trace_procedures.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/program_model/target/debuggee_state.h"

namespace debugengine::testing {

using dbgtarget_test::fixture;
using dbgtarget_test::nm_value;

// One Logging call as the trace library received it; values given by
// address are read at once, 8 bytes for a debuggee address.
struct traced_value {
  int32_t code;
  int32_t direction;
  uint16_t kind;
  std::string label;
  uint64_t number;
  std::string text;
};

struct trace_recorder {
  static inline std::vector<traced_value> values;
  static inline std::vector<std::string> calls;  // LogFile and CheckTime, in order

  static int32_t logfile(int32_t op) {
    calls.push_back("LogFile " + std::to_string(op));
    return 1;
  }
  static void logging(int32_t code, int32_t direction, int32_t, uint16_t kind, uintptr_t value, const char* label) {
    traced_value seen{code, direction, kind, label, 0, {}};
    const void* at = reinterpret_cast<const void*>(value);
    if (kind == 0x700 && at != nullptr) std::memcpy(&seen.number, at, 8);
    if ((kind == 0x300 || kind == 0x301 || kind == 0x302) && at != nullptr) std::memcpy(&seen.number, at, 4);
    if (kind == 0x403 && at != nullptr) seen.text = static_cast<const char*>(at);
    values.push_back(seen);
    calls.push_back("Logging " + seen.label);
  }
  static void checktime(int32_t code, uintptr_t) { calls.push_back("CheckTime " + std::to_string(code)); }
};

// The target calls on top of any engine fixture.
template <typename Base>
class TargetOn : public Base {
 protected:
  ~TargetOn() override {
    ses_enter(this->session_);
    if (ses_debuggee().dbginf != nullptr) this->call([] { eng_quit_target(); });
  }

  void trace_on() {
    static int library;
    ses_enter(this->session_);
    ses_trace().library = &library;
    ses_trace().logfile = trace_recorder::logfile;
    ses_trace().logging = trace_recorder::logging;
    ses_trace().checktime = trace_recorder::checktime;
    trace_recorder::values.clear();
    trace_recorder::calls.clear();
  }

  // Starts `program` with `parameters` under debug: the wrapper's answer.
  int start(const std::string& program, const std::string& parameters) {
    program_ = program;
    parameters_ = parameters;
    request_ = {0, program_.data(), 0, nullptr, parameters_.data(), nullptr};
    int answer = -100;
    EXPECT_EQ(this->call([&] { answer = eng_start_target(&request_, &started_); }), 0);
    return answer;
  }

  // Attaches to the running process `pid`: the wrapper's answer.
  int attach(uint32_t pid) {
    request_ = {pid, nullptr, 0, nullptr, nullptr, nullptr};
    int answer = -100;
    EXPECT_EQ(this->call([&] { answer = eng_start_target(&request_, &started_); }), 0);
    return answer;
  }

  // One continue; the event's location texts are released at once.
  target_event next(int32_t report_first_chance = 0) {
    target_event event{};
    int answer = -100;
    EXPECT_EQ(this->call([&] { answer = eng_continue_target(0, report_first_chance, &event); }), 0);
    EXPECT_EQ(answer, 0);
    texts_ = {event.location.module != nullptr ? std::string(text_bytes(event.location.module),
                                                             event.location.module->length)
                                               : std::string()};
    const uint64_t address = event.location.address;
    this->call([&] { loc_clear(&event.location); });
    event.location.address = address;
    return event;
  }

  // Continues until an event of `kind` or the end: the kinds on the way.
  std::vector<uint16_t> run_to(uint16_t kind, target_event* last = nullptr, int32_t report_first_chance = 0) {
    std::vector<uint16_t> kinds;
    for (int i = 0; i < 1000; ++i) {
      target_event event = next(report_first_chance);
      kinds.push_back(event.kind);
      if (last != nullptr) *last = event;
      if (event.kind == kind || event.kind == kTargetProcessEnded) break;
    }
    return kinds;
  }

  // Debuggee memory at an absolute address.
  template <typename T>
  T read(uint64_t address) {
    T value{};
    tgt_mem_request request{nullptr, nullptr, 0, address, sizeof value, &value};
    int answer = -100;
    this->call([&] { answer = eng_read_target(&request); });
    EXPECT_EQ(answer, 0);
    return value;
  }

  // Starts engine_object_debuggee and runs it to its second runtime
  // notice, where its objects exist, with runtime requests allowed: the
  // address of the record the notice hands over (rdi), 0 on failure.
  uint64_t run_to_objects(const std::string& program) {
    if (start(program, "") != 0) return 0;
    target_event stop{};
    for (int i = 0; i < 2; ++i)
      if (run_to(kTargetRuntimeNotice, &stop).back() != kTargetRuntimeNotice) return 0;
    ses_run().flags |= 1;
    register_request rdi{nullptr, kRegRdi, 0};
    this->call([&] { eng_get_registers(stop.thread, &rdi); });
    return rdi.value;
  }

  uint64_t export_address(const char* module, const char* name) {
    uint64_t address = 0;
    ses_enter(this->session_);
    return dbqrfadr(ses_debuggee().dbginf, module, name, &address) == 0 ? address : 0;
  }

  target_event started_{};
  std::vector<std::string> texts_;

 private:
  std::string program_, parameters_;
  start_request request_{};
};

using TargetTest = TargetOn<EngineTest>;

}  // namespace debugengine::testing
