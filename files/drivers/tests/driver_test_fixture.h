// Tests of recdrivers in a program linked with runcore: a run unit, a
// program's control area, and files as a compiled program lays them out.
// Reports through the I/O-error service can be recorded instead of handled.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "files/drivers/recdrivers.h"
#include "runtime/core/tests/run_unit_test.h"

namespace recdrivers_testing {

// A file of a compiled program: its description, its control block and the
// ASSIGN text the block points at.
struct TestFile {
  FileDescriptionBlock description{};
  FileControlBlock block{};
  std::string assign;
  char status[2] = {' ', ' '};

  TestFile(uint8_t organization, uint8_t name_kind, std::string text) : assign(std::move(text)) {
    description.organization = organization;
    description.name_kind = name_kind;
    block.description = &description;
    block.assign_text = assign.data();
    block.assign_length = static_cast<uint16_t>(assign.size());
    block.file_status = status;
    block.statement_code = FILE_OPEN;
    block.open_mode = 1;
    std::memcpy(block.marker, "FMB1", 4);
  }
  TestFile(const TestFile&) = delete;
  TestFile& operator=(const TestFile&) = delete;
};

// A counted list of files, as a driver hands it on.
struct FileList {
  uint32_t count = 0;
  FileControlBlock* files[8] = {};
  FileList(std::initializer_list<TestFile*> list) {
    for (TestFile* file : list) files[count++] = &file->block;
  }
  FILE_CONTROL_BLOCK_LIST* get() { return reinterpret_cast<FILE_CONTROL_BLOCK_LIST*>(this); }
};
static_assert(offsetof(FileList, files) == offsetof(FILE_CONTROL_BLOCK_LIST, files), "the same layout");

// What a report showed while it was made.
struct Report {
  int16_t result;
  std::string detail;
  std::string extra;
  uint8_t report_flags;
  uint8_t request_flags;
  uint8_t error_byte;
};

inline std::vector<Report>& reports() {
  static std::vector<Report> made;
  return made;
}

inline int32_t record_report(PROGRAM_CONTROL_AREA*, int32_t, void* block) {
  auto* file = static_cast<FileControlBlock*>(block);
  std::string extra;
  if ((file->report_flags & FCB_EXTRA_TEXT) && file->extra_text != nullptr) {
    extra.assign(file->extra_text, file->extra_text_length);
  }
  reports().push_back({file->result_code, std::string(file->detail_text, 10), extra, file->report_flags,
                       file->request_flags, file->error_byte});
  return 3;
}

class DriverTest : public core_testing::RunUnitTest {
 protected:
  void SetUp() override {
    RunUnitTest::SetUp();
    area_.standard_level = 3;
    area_.program_name = "FILEPGM";
    area_.name_length = 7;
    reports().clear();
  }
  void record_reports() { pcb_->vector.QTR5IOER = record_report; }
  // Runs `work` in a child process, which then ends the process's runtime
  // as the end of a program's process does. The child's exit code: `work`'s
  // when not 0, else 0 when every file was closed, 4 when one stayed open.
  int in_process_that_ends(const std::function<int()>& work) {
    pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
      if (int failed = work()) ::_exit(failed);
      pcb_->state_flags |= PCB_STATE_STARTED;  // as the first entry left it
      QTR1TCPE(pcb_);
      ::_exit(pcb_->open_files == nullptr ? 0 : 4);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }
};

}  // namespace recdrivers_testing
