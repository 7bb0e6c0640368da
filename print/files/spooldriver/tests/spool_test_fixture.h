// Tests of the presentation file driver in a program linked with runcore:
// presentation files (organisation 116) and presentation-route print files
// (124) laid out as compiled programs lay them out, the driver's requests
// played as compiled code makes them, the recording dispatcher loaded in
// place of presdispatch, and the I/O-error service recording what it is
// handed.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "files/drivers/tests/driver_test_fixture.h"
#include "print/files/printfiles.h"
#include "print/files/spooldriver/spool_file_area.h"
#include "print/files/spooldriver/tests/recording_dispatcher.h"
#include "testing/scoped_env.h"

namespace spool_testing {

using recording_dispatch::Answer;
using recording_dispatch::Call;

#pragma pack(push, 1)
struct CompiledDescription {
  FileDescriptionBlock description;
  spooldriver::PresentationDescriptionExtension own;
  char own_name[32];
  char literal[2100];
};
#pragma pack(pop)

// The program's storage of one file: its control block, the extension
// compiled code lays out beside it, and the items its clauses name.
struct SpoolFileStorage {
  FileControlBlock block;
  union {
    PresentationFileExtension presentation;
    PrintFileExtension print;
  } extension;
  char record[256];
  char status[2];
  char detail_code[4];
  char destination_type[3];
  uint32_t key_list[4][2];
  char data_name[2100];
};

struct SpoolFile {
  CompiledDescription compiled{};
  SpoolFileStorage storage{};

  // A file named "PSFILE" of `organization` assigned by `kind` to `name`.
  SpoolFile(uint8_t organization, uint8_t kind, const std::string& name, uint8_t mode) {
    FileDescriptionBlock& d = compiled.description;
    d.organization = organization;
    d.name_kind = kind;
    d.maximum_record = sizeof storage.record;
    d.organization_part = offsetof(SpoolFileStorage, extension) - offsetof(SpoolFileStorage, block);
    d.key_table = offsetof(CompiledDescription, own);
    std::memcpy(compiled.own_name, "PSFILE", 6);
    d.own_name_length = 6;
    FileControlBlock& b = storage.block;
    b.description = &d;
    b.open_mode = mode;
    b.statement_code = FILE_OPEN;
    b.record_area = storage.record;
    b.record_length = 80;
    b.file_status = storage.status;
    b.own_name = compiled.own_name;
    b.detail_code_item = storage.detail_code;
    std::memcpy(b.marker, "FMB1", 4);
    assign(kind, name);
    for (FileOperation& slot : b.slots) slot = reinterpret_cast<FileOperation>(reinterpret_cast<void (*)()>(&QTR5XSPS));
  }
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;

  void assign(uint8_t kind, const std::string& name) {
    compiled.description.name_kind = kind;
    char* text = kind == ASSIGN_DATA_NAME ? storage.data_name : compiled.literal;
    std::memcpy(text, name.data(), std::min(name.size(), sizeof compiled.literal));
    storage.block.assign_text = text;
    storage.block.assign_length = static_cast<uint16_t>(name.size());
  }
  // A presentation file's destination type item (slot 12).
  void destination(const char* type) {
    std::memcpy(storage.destination_type, type, 3);
    storage.extension.presentation.items[PRESENTATION_ITEM(12)] = storage.destination_type;
  }

  FileControlBlock* block() { return &storage.block; }
  spooldriver::SpoolFileArea* work() { return spooldriver::spool_area_of(&storage.block); }
  std::string detail() const { return std::string(storage.block.detail_text, 10); }
  std::string detail_code() const { return std::string(storage.detail_code, 4); }
};

struct SpoolFileList {
  uint32_t count = 0;
  FileControlBlock* files[8] = {};
  SpoolFileList(std::initializer_list<SpoolFile*> list) {
    for (SpoolFile* file : list) files[count++] = file->block();
  }
  FILE_CONTROL_BLOCK_LIST* get() { return reinterpret_cast<FILE_CONTROL_BLOCK_LIST*>(this); }
};

// The end of a run in a mutation run's child: at once, without the leak
// check of a normal exit.
inline void end_child_at_once(PCB*, int32_t, int32_t) { ::_exit(255); }

// Runs `body` in a child process whose standard error is discarded and
// whose runs end at once; answers the exit code the child ends with (its
// body's answer, or 255 after the end of a run), -1 when it did not exit.
inline int exit_code_in_child(PCB* pcb, const std::function<int()>& body) {
  pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    pcb->vector.QTR1ABND = end_child_at_once;
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The driver's run unit and control area, the recording dispatcher bound by
// its setting, the I/O-error service recording.
class SpoolTest : public recdrivers_testing::DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    area_.program_name = "SPOOLPGM";
    area_.name_length = 8;
    pcb_->single_thread = 1;
    pcb_->vector.QTR5XSPS = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(&QTR5XSPS));
    record_reports();
    recording_dispatch_reset();
  }
  void TearDown() override {
    // The process set-up goes with each test, as at the end of a runtime.
    QTR5XSPS_yrunfinl(pcb_);
    rcb_->presentation_flags = 0;
    qtrdbgfg = 0;
    DriverTest::TearDown();
  }

  int32_t request(intptr_t code, SpoolFileList files) { return QTR5XSPS(&area_, code, files.get()); }
  int32_t open(SpoolFileList files) { return request(DRIVER_OPEN, files); }
  int32_t close(SpoolFileList files) { return request(DRIVER_CLOSE, files); }
  void script(const Answer& answer) { recording_dispatch_script(answer); }
  std::vector<Call> calls() {
    std::vector<Call> seen;
    recording_dispatch_calls(&seen);
    return seen;
  }

  testing_support::ScopedEnv dispatcher_{"COBPLAT_PRESENTATION_DISPATCHER", "recordingdispatch"};
};

}  // namespace spool_testing
