// A print session as the distribution layer drives it: printer information
// files in a folder of the test's own, the work folder and the event-log
// file there too, an open block and a control record, and readers of the
// control record's result fields.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/session/session_block.h"
#include "forms/engine/session/session_entries.h"
#include "testing/local_printers.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace engine_testing {

class SessionTest : public ::testing::Test {
 protected:
  // A printer information file of the given lines.
  std::string info_file(const std::string& lines, const std::string& name = "printer.ini") {
    const std::string path = dir_.file(name);
    std::ofstream(path) << lines;
    return path;
  }
  intptr_t open(const std::string& file, int32_t pp = 0, void* table = nullptr) {
    return ZelpOpenLib(&openblk_, &ctl_, file.c_str(), table, nullptr, pp);
  }
  intptr_t open_plain(const std::string& lines = "") { return open(info_file(lines)); }
  // A session for tests that drive devices of their own on its DITBL: its
  // own device, opened on the local printer, is closed at once.
  intptr_t open_without_device(const std::string& lines = "") {
    const intptr_t session = open_plain(lines);
    if (session == -1) return session;
    formengine::Zelct* opened = block(session);
    ZqErrCtx ctx{};
    ctx.log = opened->log;
    ctx.module = opened->module;
    zqfcl000_close(&ctx, opened->ditbl, opened->device_work);
    opened->device_work = nullptr;
    return session;
  }
  // The printer information lines of a document stream ("PDF", "XLSX")
  // with its environment and output files in the test's folder.
  // The environment file is made empty (the PDF library's defaults) when
  // the test has not written one.
  std::string document_stream(const std::string& stream) const {
    std::ofstream(dir_.file("stream.env"), std::ios::app);
    return "STREAM " + stream + "\nSTREAMENV " + dir_.file("stream.env") + "\nSTREAMFILE " + dir_.file("out.doc") + "\n";
  }
  int32_t close(intptr_t session) { return ZelpCloseLib(session, &ctl_); }

  std::string status() const {
    auto* record = const_cast<forms::ZelpCtlRec*>(&ctl_);
    return std::string(reinterpret_cast<const char*>(forms::control_field(*record, 80)), 2);
  }
  uint16_t detail() const { return static_cast<uint16_t>(code() >> 16); }
  uint32_t code() const { return u32(84); }
  uint32_t u32(size_t stored) const {
    uint32_t value = 0;
    std::memcpy(&value, forms::control_field(const_cast<forms::ZelpCtlRec&>(ctl_), stored), 4);
    return value;
  }
  uint16_t u16(size_t stored) const {
    uint16_t value = 0;
    std::memcpy(&value, forms::control_field(const_cast<forms::ZelpCtlRec&>(ctl_), stored), 2);
    return value;
  }
  void set_text(size_t stored, const char* text) {
    std::memcpy(forms::control_field(ctl_, stored), text, std::strlen(text));
  }
  // A plain write record: access code, record name, no form change. The
  // reserved name of every image item is known without a form and draws
  // nothing.
  void plain_write() {
    set_text(0, "  ");
    set_text(2, "@ALLIM  ");
    set_text(10, "        ");
  }
  void set_open_u32(size_t stored, uint32_t value) {
    std::memcpy(forms::open_field(openblk_, stored), &value, 4);
  }
  uint32_t open_u32(size_t stored) {
    uint32_t value = 0;
    std::memcpy(&value, forms::open_field(openblk_, stored), 4);
    return value;
  }
  static formengine::Zelct* block(intptr_t session) { return reinterpret_cast<formengine::Zelct*>(session); }
  std::string events() const { return testing_support::read_file(dir_.file("events")); }

  testing_support::TempDir dir_;
  // The sessions print on a local printer that needs no print server.
  testing_support::LocalPrinters printers_of_sessions_;
  testing_support::ScopedEnv work_{"ZELDTMP", dir_.path().c_str()};
  testing_support::ScopedEnv events_{"COBPLAT_EVENTLOG_FILE", dir_.file("events").c_str()};
  testing_support::ScopedEnv retry_{"COBPLAT_PRINT_RETRY_WAIT", "0"};
  forms::ZelpOpenBlk openblk_{};
  forms::ZelpCtlRec ctl_{};
  char data_[256] = {};
};

}  // namespace engine_testing
