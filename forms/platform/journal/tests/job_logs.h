// A log table writing to a folder of its own, with its log files read back
// as UTF-8 (through iconv from Shift JIS) or as bytes.
#pragma once

#include <cstring>
#include <string>

#include "forms/platform/journal/tests/table_fixture.h"
#include "testing/local_processes.h"
#include "testing/read_file.h"
#include "testing/temp_dir.h"

namespace journal_testing {

class JobLogs : public TableWithContext {
 protected:
  void SetUp() override {
    TableWithContext::SetUp();
    if (HasFatalFailure()) return;
    std::strcpy(table_->folder, folder_.path().c_str());
    table_->flags = 0x01;
  }
  std::string bytes_of(const char* file) {
    int32_t error = 0;
    ZqLog_AllFileClose(table_, &error);
    return testing_support::read_file(folder_.file(file));
  }
  // The file as UTF-8: the log files are Shift JIS (Windows code page 932,
  // whose 0x5C is the backslash).
  std::string text_of(const char* file) {
    bytes_of(file);
    return testing_support::command_output("iconv -f CP932 -t UTF-8 '" + folder_.file(file) + "'");
  }

  testing_support::TempDir folder_;
};

}  // namespace journal_testing
