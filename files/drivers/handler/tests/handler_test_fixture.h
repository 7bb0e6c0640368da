// Tests of the handler access method in a program linked with runcore: a
// run unit and a program's control area, files laid out as a compiled
// program and a handler driver lay them out (description, control block,
// ACB and RPL), and the stand-in handler `exfhandler` beside the test
// program, whose calls are read back from its log.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "files/drivers/handler/access/handler_access.h"
#include "files/drivers/handler/handlerdrivers.h"
#include "runtime/core/tests/run_unit_test.h"
#include "files/drivers/tests/acb_list.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace handler_testing {

using testing_support::ScopedEnv;
using testing_support::TempDir;

// A file of a compiled program with the blocks a handler driver builds for
// it: the ACB names the ASSIGN literal (name kind 3) unless a test says
// otherwise.
struct HandlerFile {
  FileDescriptionBlock description{};
  FileControlBlock block{};
  std::string assign;
  char status[2] = {' ', ' '};
  char record_area[256] = {};
  char detail[10] = {};
  char rpl_detail[10] = {};
  ACB acb{};
  RPL rpl{};

  explicit HandlerFile(std::string text, const char* kind = "ESDS", uint8_t organization = FILE_ORGANIZATION_SEQUENTIAL)
      : assign(std::move(text)) {
    description.organization = organization;
    description.name_kind = 3;
    description.access_mode = 1;
    description.maximum_record = 80;
    description.minimum_record = 10;
    block.description = &description;
    block.assign_text = assign.data();
    block.assign_length = static_cast<uint16_t>(assign.size());
    block.file_status = status;
    block.record_area = record_area;
    block.statement_code = FILE_OPEN;
    block.open_mode = 1;
    std::memcpy(block.marker, "FMB1", 4);
    std::memcpy(acb.kind_name, kind, 4);
    acb.rpl = &rpl;
    acb.name_source = 3;
    acb.assign_text = assign.data();
    acb.assign_length = static_cast<int16_t>(assign.size());
    acb.file = &block;
    acb.detail_text = detail;
    std::memcpy(rpl.access_kind, "SEQ", 4);
    rpl.acb = &acb;
    rpl.detail_text = rpl_detail;
  }
  HandlerFile(const HandlerFile&) = delete;
  HandlerFile& operator=(const HandlerFile&) = delete;

  HandlerCallBlock* call() const { return acb.handler_call; }
  HandlerFileRecord* record() const { return acb.handler_call->record; }
  std::string file_status() const { return std::string(status, 2); }
  std::string detail_text() const { return std::string(block.detail_text, 10); }
};

using ::AcbList;

class HandlerTest : public core_testing::RunUnitTest {
 protected:
  void SetUp() override {
    RunUnitTest::SetUp();
    std::memcpy(area_.mark, "LIA", 3);
    rcb_->program_control_area = &area_;
    log_env_.emplace("EXFHANDLER_LOG", log_path().c_str());
    script_env_.emplace("EXFHANDLER_SCRIPT", nullptr);
    api_env_.emplace("@ZEV_EXFH_API", "exfhandler");
    load_env_.emplace("@ZEV_EXFH_LOAD", nullptr);
    // The drivers reach the access method through the slots recdrivers
    // fills when it loads the library.
    pcb_->vector.driver_library_86 = reinterpret_cast<VectorRoutine>(reinterpret_cast<void*>(&QTR5VISF));
    pcb_->vector.driver_library_87 = reinterpret_cast<VectorRoutine>(reinterpret_cast<void*>(&QTR5CMFI));
  }
  void TearDown() override {
    log_env_.reset();
    script_env_.reset();
    api_env_.reset();
    load_env_.reset();
    RunUnitTest::TearDown();
  }

  std::string log_path() const { return folder_.file("handler.log"); }
  void script(const char* statuses) { script_env_.emplace("EXFHANDLER_SCRIPT", statuses); }
  void api(const char* entry) { api_env_.emplace("@ZEV_EXFH_API", entry); }
  void load(const char* library) { load_env_.emplace("@ZEV_EXFH_LOAD", library); }

  int32_t visf(int32_t request, void* third = nullptr, intptr_t fourth = 0, void* fifth = nullptr) {
    return static_cast<int32_t>(pcb_->vector.driver_library_86(
        reinterpret_cast<intptr_t>(rcb_), request, reinterpret_cast<intptr_t>(third), fourth,
        reinterpret_cast<intptr_t>(fifth), reinterpret_cast<intptr_t>(pcb_), 0, 0));
  }
  void build(HandlerFile& file) {
    ASSERT_EQ(visf(handlerdrivers::kBuildAcb, &file.acb), 0);
    ASSERT_EQ(visf(handlerdrivers::kBuildRpl, &file.rpl), 0);
  }
  int32_t open(HandlerFile& file) {
    build(file);
    AcbList list{&file.acb};
    return visf(handlerdrivers::kOpenAcbList, list.get());
  }
  int32_t close(HandlerFile& file, int32_t request = handlerdrivers::kCloseAcbList) {
    AcbList list{&file.acb};
    return visf(request, list.get());
  }
  // The handler's calls so far, one line each (the stand-in's format).
  std::vector<std::string> calls() const {
    std::vector<std::string> lines;
    std::ifstream in(log_path());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::vector<std::string> operations() const {
    std::vector<std::string> codes;
    for (const std::string& line : calls()) codes.push_back(line.substr(0, 4));
    return codes;
  }
  // The handler's log line of call `index` holds `part`.
  void expect_call(size_t index, const std::string& part) const {
    auto lines = calls();
    ASSERT_LT(index, lines.size());
    EXPECT_NE(lines[index].find(part), std::string::npos) << lines[index];
  }

  TempDir folder_;

 private:
  std::optional<ScopedEnv> log_env_, script_env_, api_env_, load_env_;
};

}  // namespace handler_testing
