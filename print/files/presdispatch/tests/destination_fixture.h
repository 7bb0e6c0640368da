// Tests of the dispatcher: the destinations' stand-ins reached by their
// library files (to script their answers and read their journals), a
// control area laid out as the driver lays it out for calls of the
// dispatcher's entries, and programs played through the real driver with
// presdispatch in place.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/threads/mutex.h"
#include "print/files/presdispatch/presdispatch.h"
#include "print/files/spooldriver/tests/spool_test_fixture.h"
#include "testing/scoped_env.h"

namespace destination_testing {

// The test program lies in bin/presdispatch_printapi beside the recording
// printapi, so that the dispatcher finds the recording beside itself before
// the real library in bin/.
inline std::string bin_folder() { return platform::os::module_folder(nullptr) + "../"; }
inline std::string stand_in_path(const std::string& folder) {
  return bin_folder() + folder + ":" + bin_folder() + "presdispatch_printapi:" + bin_folder();
}

// A stand-in library as the dispatcher loads it, held for the scripting.
class StandIn {
 public:
  StandIn(const std::string& folder, const std::string& name) {
    std::string path = bin_folder() + (folder.empty() ? "" : folder + "/") + "lib" + name + ".so";
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle_, nullptr) << dlerror();
    reset();
  }
  ~StandIn() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  void reset() { call<void (*)()>("standin_reset")(); }
  void script(const char* routine, const std::string& answer) {
    call<void (*)(const char*, const char*)>("standin_script")(routine, answer.c_str());
  }
  std::string journal() { return call<const char* (*)()>("standin_journal")(); }

 private:
  template <typename F>
  F call(const char* name) {
    return reinterpret_cast<F>(dlsym(handle_, name));
  }
  void* handle_ = nullptr;
};

// The storage of one file's control area as the driver builds it, for
// calls of the dispatcher's entries.
struct ControlArea {
  PSCA psca{};
  PSCA_STATUS_AREA status{};
  PSCA_AREA2 area2{};
  PSCA_AREA3 area3{};
  PSCA_EXTENSION extension{};
  READ_RESUME_DESCRIPTOR resume{};
  void* resume_cells[2] = {};
  void* work[PSCA_DISPATCHER_WORK_WORDS] = {};
  DESTINATION_ROUTINE_TABLE routines{};
  char name[2049] = {};
  std::string psfile;
  char record[64] = {};
  char long_name[80] = {};
  PSCA* cell = &psca;

  // A presentation file (or a print file) of destination `type`, assigned
  // to `resolved`, sharing the process state `view`.
  ControlArea(LDWA_DISPATCHER_VIEW* view, const char* type, const std::string& resolved, bool presentation = true) {
    std::memcpy(psca.tag, "PSCA", 4);
    psca.length = sizeof(PSCA);
    psca.version = PSCA_VERSION;
    std::memcpy(psca.operation, "OPEN", 4);
    psca.open_mode_flags = PSCA_MODE_OUTPUT;
    if (presentation) psca.file_kind = PSCA_PRESENTATION_FILE;
    else psca.print_flags = 0x01;
    psca.maximum_record_length = sizeof record;
    psca.status_area = &status;
    psca.area2 = &area2;
    psca.area3 = &area3;
    psca.dispatcher_work = work;
    psca.routines = &routines;
    psca.record = record;
    psca.resume = &resume;
    resume = {2, &resume_cells[0], sizeof(void*), &resume_cells[1], sizeof(void*)};
    psca.extension = &extension;
    std::memset(&status, ' ', sizeof status);
    std::memset(&area3, ' ', offsetof(PSCA_AREA3, item_32));
    std::memcpy(status.destination_type, type, 3);
    extension.length = sizeof(PSCA_EXTENSION);
    extension.dispatcher_state = view;
    extension.format_name_length = 8;
    std::memcpy(name, resolved.data(), resolved.size());
    extension.resolved_name = name;
    extension.resolved_name_length = static_cast<uint32_t>(resolved.size());
  }
  void set_psfile(const std::string& value) {
    psfile = value;
    extension.psfile_value = psfile.c_str();
    extension.psfile_value_length = static_cast<uint32_t>(psfile.size());
  }
  void operation(const char* name) { std::memcpy(psca.operation, name, 4); }
  std::string detail() const { return std::string(status.detail_code, 4); }
  std::string status_code() const { return std::string(status.status, 2); }
};

// The process state of the dispatcher with the driver's seven mutexes (in
// a process with several threads) and the stand-ins' folder in the path.
class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(view_.tag, "LDWA", 4);
    view_.thread_timeout = 200;
  }
  void TearDown() override {
    qfdlfree(&view_);
    for (auto& mutex : mutexes_) mutex.reset();
  }
  void several_threads() {
    for (int i = 0; i < LDWA_MUTEX_COUNT; ++i) {
      mutexes_[i] = platform::os::Mutex::create("presentation_binding");
      view_.mutexes[i].mutex = mutexes_[i].get();
    }
  }
  uint8_t bound() const { return view_.dispatcher_flags[2]; }

  LDWA_DISPATCHER_VIEW view_{};
  std::unique_ptr<platform::os::Mutex> mutexes_[LDWA_MUTEX_COUNT];
  testing_support::ScopedEnv library_path_{"COBPLAT_LIBRARY_PATH", stand_in_path("destinations").c_str()};
  testing_support::ScopedEnv no_callback_{"ZELDP", nullptr};
};

// Programs played through the driver and presdispatch.
class PlayedTest : public spool_testing::SpoolTest {
 protected:
  int32_t write(spool_testing::SpoolFile& file) { return file.block()->slots[0](&area_, file.block()); }
  int32_t read(spool_testing::SpoolFile& file) { return file.block()->slots[1](&area_, file.block()); }

  testing_support::ScopedEnv real_dispatcher_{"COBPLAT_PRESENTATION_DISPATCHER", "presdispatch"};
  testing_support::ScopedEnv library_path_{"COBPLAT_LIBRARY_PATH", stand_in_path("destinations").c_str()};
  testing_support::ScopedEnv no_callback_{"ZELDP", nullptr};
};

}  // namespace destination_testing
