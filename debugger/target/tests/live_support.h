// Helpers of the tests that start the test program under debug through the
// entries, and of their checks against gdb on the same program.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debugger/target/dbgtarget.h"
#include "debugger/target/tests/test_support.h"
#include "outside/dbgalloc/dbgalloc.h"

namespace dbgtarget_test {

inline std::string debuggee() { return fixture("dbgdebuggee"); }
// A file name in the test's temporary folder that no other test run uses.
inline std::string own_temporary(const std::string& name) {
  return ::testing::TempDir() + "/" + std::to_string(getpid()) + "_" + name;
}
inline uint64_t debuggee_symbol(const char* name) { return nm_value(debuggee(), name); }

// The test program started under debug with `parameters`; quit and
// checked for leaks at the end.
class Started {
 public:
  explicit Started(const std::string& parameters, ctlinf* control = nullptr, const std::string& program = debuggee()) {
    dbgalloc_reset_counters();
    result_ = dbqrexec(program.c_str(), parameters.c_str(), 0, nullptr, control, &info_, &detail_);
  }
  ~Started() {
    if (info_ != nullptr) {
      EXPECT_EQ(dbqrquit(info_, &detail_), 0);
    }
    EXPECT_EQ(dbgalloc_counters().bad_frees, 0u);
    EXPECT_EQ(dbgalloc_counters().released_by_clean_up, 0u);
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  int32_t result() const { return result_; }
  dbginf* info() const { return info_; }
  const struct brk& event() const { return info_->brk; }
  int32_t cont(int32_t report_first_chance = 0) { return dbqrcont(info_, 0, report_first_chance, &detail_); }
  // Continues until an event of `type` or the end; the types seen on the way.
  std::vector<int32_t> run_to(int32_t type, int32_t report_first_chance = 0) {
    std::vector<int32_t> seen;
    while (cont(report_first_chance) == 0) {
      seen.push_back(info_->brk.type);
      if (info_->brk.type == type || info_->brk.type == kEventProcessEnded) break;
    }
    return seen;
  }
  int32_t plant(uint64_t address) {
    addrinf where{};
    where.addrs = address;
    return dbqrsbrk(info_, 0, &where, &detail_);
  }
  int32_t detail() const { return detail_; }

 private:
  dbginf* info_ = nullptr;
  int32_t result_ = 0;
  int32_t detail_ = 0;
};

// gdb in batch mode on the test program: its output lines.
inline std::vector<std::string> gdb_lines(const std::string& parameters, const std::vector<std::string>& commands) {
  std::string line = "gdb -nx -batch -ex 'set debuginfod enabled off' -ex 'set startup-with-shell off'";
  for (const std::string& command : commands) line += " -ex '" + command + "'";
  return output_lines(line + " --args '" + debuggee() + "' " + parameters + " 2>&1");
}

inline bool has_line_with(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace dbgtarget_test
