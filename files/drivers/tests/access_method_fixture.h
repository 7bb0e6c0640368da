// Tests of the access-method layer play a driver: they lay out ACBs and
// RPLs as a driver fills them and call QTR5VIOS with the run unit's RCB.
// Each case runs in a process of its own (the file-manager client and the
// process areas live as long as the process).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "files/drivers/recdrivers.h"
#include "runtime/core/runcore.h"

class AccessMethodTest : public testing::Test {
 protected:
  void SetUp() override {
    pcb_ = QTR1PCBD();
    rcb_ = pcb_->vector.QTR1GRCB(GRCB_GET);
    ASSERT_NE(rcb_, nullptr);
  }

  int32_t request(int32_t code, const void* a3 = nullptr, intptr_t a4 = 0, const void* a5 = nullptr) {
    return QTR5VIOS(rcb_, code, reinterpret_cast<intptr_t>(a3), a4, reinterpret_cast<intptr_t>(a5), 0);
  }

  VWA* vwa() const { return static_cast<VWA*>(rcb_->access_method_area); }

  // An ACB and its RPL as a driver fills them before requests 12 and 16.
  struct Path {
    ACB acb{};
    RPL rpl{};
    FileControlBlock file{};
    char acb_text[10];
    char rpl_text[10];
    Path(const char* kind, const char* access = "SEQ") {
      std::memcpy(acb.kind_name, kind, 4);
      std::memcpy(rpl.access_kind, access, 3);
      acb.rpl = &rpl;
      acb.file = &file;
      acb.maximum_record = 80;
      acb.detail_text = acb_text;
      rpl.acb = &acb;
      rpl.detail_text = rpl_text;
      std::memset(acb_text, ' ', sizeof acb_text);
      std::memset(rpl_text, ' ', sizeof rpl_text);
    }
  };

  // Prepares both blocks of a path.
  void prepare(Path& path) {
    ASSERT_EQ(request(AM_INIT_ACB, &path.acb), 0);
    ASSERT_EQ(request(AM_INIT_RPL, &path.rpl), 0);
  }

  // What an OPEN leaves in an ACB that succeeded.
  static void as_opened(ACB& acb) {
    acb.control_area.open_state = ACB_OPEN;
    acb.state |= ACB_STATE_OPEN;
  }

  static std::string text(const char* bytes, size_t length) { return std::string(bytes, length); }

  PCB* pcb_ = nullptr;
  RCB* rcb_ = nullptr;
};
