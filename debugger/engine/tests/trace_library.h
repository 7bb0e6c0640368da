// The recording trace library put beside the test program, which the
// engine's code is linked into, and the lines it logs.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "debugger/target/tests/test_support.h"

namespace debugengine::testing {

// Puts the trace library beside this program (the engine's code is linked
// into it) for the life of the object, and names its log file.
class trace_library_beside {
 public:
  explicit trace_library_beside(bool present, bool declines) {
    link_ = dbgtarget_test::own_program();
    link_.erase(link_.rfind('/') + 1);
    link_ += "libdbgoption.so";
    unlink(link_.c_str());
    if (present) {
      EXPECT_EQ(symlink(DBGOPTION_LIBRARY, link_.c_str()), 0);
    }
    char folder[] = "/tmp/dbgoption_XXXXXX";
    EXPECT_NE(mkdtemp(folder), nullptr);
    log_ = std::string(folder) + "/trace.log";
    setenv("DBGOPTION_LOG", log_.c_str(), 1);
    if (declines) setenv("DBGOPTION_DECLINE", "1", 1);
  }
  ~trace_library_beside() {
    unlink(link_.c_str());
    unsetenv("DBGOPTION_LOG");
    unsetenv("DBGOPTION_DECLINE");
    unlink(log_.c_str());
    rmdir(log_.substr(0, log_.rfind('/')).c_str());
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> all;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
  }
  bool written() const { return access(log_.c_str(), F_OK) == 0; }

 private:
  std::string link_, log_;
};

// The lines from the first that begins with `from` on, or none.
inline std::vector<std::string> from_line(const std::vector<std::string>& lines, const std::string& from) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(from, 0) == 0) return {lines.begin() + static_cast<long>(i), lines.end()};
  return {};
}

}  // namespace debugengine::testing
