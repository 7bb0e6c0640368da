// What the played programs need: a definition file naming servers on
// loopback, a services file giving the test's port its name (and "cobci"),
// and a run unit on the calling thread for the program's calls.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ipc/client/ipcclient.h"
#include "ipc/client/tests/scripted_server.h"
#include "testing/compiled_program.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace ipctest {

// A server name as the program holds it: 15 bytes, blank-filled.
inline std::string server_field(const std::string& name) {
  std::string field = name;
  field.resize(15, ' ');
  return field;
}

inline COBCI_PARAM param(int32_t length, int32_t priority, int32_t wait_kind, int32_t wait_time) {
  COBCI_PARAM block{};
  block.length = length;
  block.priority = priority;
  block.wait_kind = wait_kind;
  block.wait_time = wait_time;
  return block;
}

inline std::string ld_field(const std::string& name) {
  std::string field = name;
  field.resize(8, ' ');
  return field;
}

class ClientFixture : public ::testing::Test {
 protected:
  // Writes the definition file: SRV1 at 127.0.0.1 on the service "ipctest",
  // its LDs QUEUE1 -> SRVQ1 and AB -> SRVAB.
  void define(int port, const std::string& extra = "") {
    std::ofstream(services_) << "ipctest " << port << "/tcp\ncobci " << port << "/tcp\n";
    std::ofstream(definition_) << "[SERVERNAME_DEF_LIST]\nSRV1=SERVERNAME\n[SRV1]\n@HOSTNM=127.0.0.1\n"
                               << "@SERVICENM=ipctest\n[SRV1.LD]\nQUEUE1=SRVQ1\nAB=SRVAB\n"
                               << extra;
  }

  // Runs `body` as the procedure division of a program of its own run
  // unit on the calling thread; the run unit's end releases the client's
  // context of the thread.
  template <typename Body>
  void in_program(Body body) {
    testing_support::ProgramImage image("IPCPROG");
    testing_support::call_program(image, [&](testing_support::ProgramContext&) -> uint64_t {
      body();
      return 0;
    });
  }

  testing_support::TempDir dir_;
  std::string definition_ = dir_.file("cobci.ini");
  std::string services_ = dir_.file("services");
  testing_support::ScopedEnv definition_env_{"@ZEV_CIINF", definition_.c_str()};
  testing_support::ScopedEnv services_env_{"COBPLAT_SERVICES_FILE", services_.c_str()};
  testing_support::ScopedEnv code_type_env_{"@ZEV_CI_CODETYPE", nullptr};
};

inline int32_t open_server(COBCI_RESULT& result, const std::string& name, int32_t& handle) {
  return COBCI_OPEN(&result, server_field(name).c_str(), &handle);
}

// One whole dialogue: opens SRV1, sends `message` to `ld` (NOWAIT), receives
// from it without waiting into a 16-byte buffer, closes.
inline void send_receive_close(const std::string& ld, const std::string& message, int32_t priority) {
  COBCI_RESULT result;
  int32_t handle = 0;
  ASSERT_EQ(open_server(result, "SRV1", handle), 0);
  COBCI_PARAM send = param(static_cast<int32_t>(message.size()), priority, 0, 0);
  EXPECT_EQ(COBCI_WRITE(&result, &handle, ld_field(ld).c_str(), &send, message.data()), 0);
  char buffer[16];
  COBCI_PARAM receive = param(sizeof buffer, 0, 0, 0);
  EXPECT_EQ(COBCI_READ(&result, &handle, ld_field(ld).c_str(), &receive, buffer), 0);
  EXPECT_EQ(COBCI_CLOSE(&result, &handle), 0);
}

}  // namespace ipctest
