// Tests of the database ISAM access method in a program linked with runcore:
// a run unit with a calling program's frame, ISAM files laid out as the
// ISAM drivers lay them out (control block, ACB and RPL, key descriptors),
// QTR5VISE reached through routine-vector slot 38, and the outside
// libraries isamlib2 (SQLite files in a temporary folder) and isamlib (a
// session on an SQLite database through the SQLite ODBC driver) beside the
// test program.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "files/drivers/file_work_area.h"
#include "files/drivers/isam/isam_access.h"
#include "files/drivers/isam/isamdrivers.h"
#include "files/drivers/isam/tests/database_session.h"
#include "platform/os/libraries/dynamic_library.h"
#include "runtime/core/tests/run_unit_test.h"
#include "files/drivers/tests/acb_list.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace isam_testing {

using testing_support::ScopedEnv;
using testing_support::TempDir;

// A file with the blocks an ISAM driver builds for it: the ACB names its
// file by a data name (kind 3) holding the ASSIGN value unless a test says
// otherwise; a KSDS has a prime key at 0-4 and may have one alternate key.
struct IsamFile {
  FileDescriptionBlock description{};
  FileControlBlock block{};
  FileWorkArea work_area{};
  std::string assign;
  char detail[10] = {};
  KeyDescriptor keys[2] = {};
  KeyComponent components[2] = {};
  ACB acb{};
  RPL rpl{};

  explicit IsamFile(std::string text, const char* kind = "KSDS") : assign(std::move(text)) {
    block.description = &description;
    block.work_area = &work_area;
    block.statement_code = FILE_OPEN;
    std::memcpy(block.marker, "FMB1", 4);
    std::memset(detail, ' ', sizeof detail);
    std::memcpy(acb.kind_name, kind, 4);
    acb.rpl = &rpl;
    acb.name_source = 3;
    acb.assign_text = assign.data();
    acb.assign_length = static_cast<int16_t>(assign.size());
    acb.file = &block;
    acb.detail_text = detail;
    acb.maximum_record = 40;
    keys[0].component_count = 1;
    keys[0].key_length = 5;
    components[0].position = 0;
    components[0].length = 5;
    keys[1].component_count = 1;
    keys[1].key_number = 1;
    keys[1].key_length = 3;
    keys[1].duplicates = KEY_DUPLICATES;
    components[1].position = 5;
    components[1].length = 3;
    acb.keys = keys;
    acb.key_components = components;
    std::memcpy(rpl.access_kind, "DYN", 4);
    rpl.acb = &acb;
    rpl.detail_text = detail;
    output();
  }
  IsamFile(const IsamFile&) = delete;
  IsamFile& operator=(const IsamFile&) = delete;

  // OPEN OUTPUT of a file that may be created; INPUT; I-O.
  void output() {
    acb.options_1 = ACB_DIRECTION_OUTPUT | ACB_OUTPUT_OPEN;
    acb.options_2 = ACB_OPT2_OPTIONAL;
  }
  void input() {
    acb.options_1 = ACB_DIRECTION_INPUT;
    acb.options_2 = 0;
  }
  void input_output() {
    acb.options_1 = ACB_DIRECTION_INPUT_OUTPUT;
    acb.options_2 = 0;
  }
  IsamAcbExtension* ext() const { return acb.isam; }
  std::string long_detail() const {
    if ((block.report_flags & FCB_EXTRA_TEXT) == 0) return {};
    return std::string(block.extra_text, block.extra_text_length);
  }
};

using ::AcbList;

// Which library serves a test: isamlib2 in multi- or single-thread mode, or
// isamlib with a current database session.
enum class Library { kIsamlib2Threads, kIsamlib2Single, kIsamlib };
inline std::string library_name(const testing::TestParamInfo<Library>& info) {
  switch (info.param) {
    case Library::kIsamlib2Threads: return "Isamlib2Threads";
    case Library::kIsamlib2Single: return "Isamlib2Single";
    default: return "Isamlib";
  }
}

class IsamTest : public core_testing::RunUnitTest {
 protected:
  void SetUp() override {
    RunUnitTest::SetUp();
    std::memcpy(frame_.mark, "CBL ", 4);
    frame_.control_area = &area_;
    rcb_->current_frame = &frame_;
    rcb_->program_control_area = &area_;
    single_ = pcb_->single_thread;
    pcb_->single_thread = 0;
    connection_.emplace("COBPLAT_ISAMLIB_CONNECTION",
                        ("DRIVER=SQLite3;Database=" + folder_.file("session.sqlite") + ";Timeout=100").c_str());
    locks_.emplace("COBPLAT_ISAMLIB_LOCKS", folder_.file("").c_str());
    pcb_->vector.driver_library_38 = reinterpret_cast<VectorRoutine>(reinterpret_cast<void*>(&QTR5VISE));
  }
  void TearDown() override {
    vise(AM_END_CLIENT);
    end_session();
    pcb_->single_thread = single_;
    rcb_->current_frame = nullptr;
    rcb_->isam_thread_area = nullptr;
    RunUnitTest::TearDown();
  }

  // Slot 38 as the drivers call it.
  int32_t vise(int32_t request, void* third = nullptr, intptr_t fourth = 0, void* fifth = nullptr) {
    return static_cast<int32_t>(pcb_->vector.driver_library_38(reinterpret_cast<intptr_t>(rcb_), request,
                                                               reinterpret_cast<intptr_t>(third), fourth,
                                                               reinterpret_cast<intptr_t>(fifth),
                                                               reinterpret_cast<intptr_t>(pcb_), 0, 0));
  }
  void use(Library library) {
    pcb_->single_thread = library == Library::kIsamlib2Single ? 1 : 0;
    if (library == Library::kIsamlib) start_session();
  }
  // A session as COB_KVDB_START leaves it: current for the process and the run unit.
  void start_session() { session_.start(pcb_, rcb_); }
  void end_session() { session_.end(); }
  isamdrivers::VWA* vwa() const { return static_cast<isamdrivers::VWA*>(pcb_->isam_access_area); }

  void prepare(IsamFile& file) {
    ASSERT_EQ(vise(AM_INIT_ACB, &file.acb), 0);
    ASSERT_EQ(vise(AM_INIT_RPL, &file.rpl), 0);
  }
  int32_t open(IsamFile& file) {
    prepare(file);
    AcbList list{&file.acb};
    return vise(AM_OPEN, list.get());
  }
  int32_t close(IsamFile& file) {
    AcbList list{&file.acb};
    return vise(AM_CLOSE, list.get());
  }
  int32_t inquire(IsamFile& file, uint8_t selector) {
    file.acb.sub_code = selector;
    EXPECT_EQ(vise(AM_QUERY_ACB, &file.acb), 0);
    return static_cast<int32_t>(file.acb.answer);
  }
  // The ASSIGN value of a file in the test's folder.
  std::string value(const std::string& name) { return folder_.file(name) + ",XDM"; }

  TempDir folder_;
  CBL_FRAME frame_{};
  DatabaseSession session_;

 private:
  uint8_t single_ = 0;
  std::optional<ScopedEnv> connection_, locks_;
};

class IsamLibraryTest : public IsamTest, public testing::WithParamInterface<Library> {
 protected:
  void SetUp() override {
    IsamTest::SetUp();
    use(GetParam());
  }
};

}  // namespace isam_testing
