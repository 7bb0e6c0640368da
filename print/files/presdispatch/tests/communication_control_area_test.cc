// The presentation-file entries of the inter-application client reached
// through the driver and the dispatcher: the status record the program sees
// for the client's classes, the kind codes, the wait-time digits and the
// blank fill of a short message, the server's classes as file status (one
// the table lacks from a scripted peer) and a blank server name refused by
// the client.

#include <cstring>
#include <fstream>

#include "ipc/client/tests/scripted_server.h"
#include "print/files/presdispatch/tests/communication_server.h"
#include "print/files/presdispatch/tests/destination_fixture.h"
#include "testing/local_processes.h"

namespace {

using namespace destination_testing;
using namespace spool_testing;

class CommunicationControlArea : public PlayedTest {
 protected:
  void SetUp() override {
    PlayedTest::SetUp();
    area_.format_level = 36;  // the wait-time item exists
    rcb_->program_control_area = &area_;
  }
  void TearDown() override {
    rcb_->program_control_area = nullptr;
    PlayedTest::TearDown();
  }
  // A file on the server `server` with the LD "Q", kind code and wait time.
  void prepare(SpoolFile& file, const char* kind, const char* wait_time) {
    file.destination("XYZ");
    std::memcpy(ld_, "Q       ", 8);
    std::memcpy(kind_, kind, 2);
    std::memcpy(wait_, wait_time, 4);
    auto& items = file.storage.extension.presentation.items;
    items[PRESENTATION_ITEM(16)] = ld_;
    items[PRESENTATION_ITEM(52)] = kind_;
    items[PRESENTATION_ITEM(60)] = priority_;
    items[PRESENTATION_ITEM(100)] = wait_;
  }
  std::string status(SpoolFile& file) { return std::string(file.work()->status.status, 2); }

  char ld_[8];
  char kind_[2];
  char priority_[1] = {' '};
  char wait_[4];
};

TEST_F(CommunicationControlArea, SendsAndReceivesThroughTheServerWithTheirKindCodesAndWaitTimes) {
  CommunicationServer server({"SERVER"});
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "SERVER,COBCI", 2);
  prepare(file, "NE", "    ");
  priority_[0] = '7';
  ASSERT_EQ(open({&file}), 0);
  std::memcpy(file.storage.record, "0123456789", 10);
  file.block()->record_length = 10;
  EXPECT_EQ(write(file), 0) << "NOWAIT EXECUTE with priority 7";
  EXPECT_EQ(status(file), "00");
  EXPECT_EQ(file.detail_code(), "0000");

  // A control area the client refuses ends the run (the driver's message
  // names the refused item): played in a child each.
  struct Case {
    const char* kind;
    const char* wait_time;
  } refused[] = {
      {"NE", "    "},  // no NOWAIT EXECUTE on a receive
      {"NW", "1 00"},  // a blank after a first digit
      {"NW", "12x4"},
  };
  for (const Case& c : refused) {
    std::memcpy(kind_, c.kind, 2);
    std::memcpy(wait_, c.wait_time, 4);
    EXPECT_EQ(exit_code_in_child(pcb_, [&] { return read(file) == 0 ? 0 : 1; }), 255) << c.kind << "/" << c.wait_time;
  }
  // A blank first wait-time position is 0 whatever follows; the 10-byte
  // message leaves the rest of the record area blank.
  std::memcpy(kind_, "WT", 2);
  std::memcpy(wait_, " 9x9", 4);
  std::memset(file.storage.record, '*', sizeof file.storage.record);
  ASSERT_EQ(read(file), 0);
  EXPECT_EQ(status(file), "00");
  EXPECT_EQ(std::string(file.storage.record, 20), "0123456789          ");
  ASSERT_EQ(close({&file}), 0);
}

TEST_F(CommunicationControlArea, TheServersClassesReachTheProgramAsTheirStatus) {
  // Two server names for one stand-in (a thread holds one connection per
  // server name), their LD "Q" one queue.
  CommunicationServer server({"SERVER", "OTHER"});
  SpoolFile sender(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "SERVER,COBCI", 2);
  SpoolFile receiver(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "OTHER,COBCI", 2);
  receiver.compiled.description.maximum_record = 20;  // a record area shorter than the message
  receiver.block()->record_length = 20;
  prepare(sender, "NW", "    ");
  prepare(receiver, "NW", "    ");
  ASSERT_EQ(open({&sender, &receiver}), 0);

  read(receiver);
  EXPECT_EQ(status(receiver), "0A") << "class 2: nothing queued for a NOWAIT receive";

  std::memcpy(sender.storage.record, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 30);
  sender.block()->record_length = 30;
  ASSERT_EQ(write(sender), 0);
  EXPECT_EQ(status(sender), "00");
  std::memset(receiver.storage.record, '*', sizeof receiver.storage.record);
  read(receiver);
  EXPECT_EQ(status(receiver), "04") << "class 1: the message was cut";
  EXPECT_EQ(std::string(receiver.storage.record, 24), "ABCDEFGHIJKLMNOPQRST****") << "cut to the record area";
  ASSERT_EQ(close({&sender, &receiver}), 0);
}

TEST_F(CommunicationControlArea, ABlankServerNameIsRefusedByTheClient) {
  CommunicationServer server({"SERVER"});
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, ",COBCI", 2);
  prepare(file, "NW", "    ");
  recdrivers_testing::reports().clear();
  open({&file});
  ASSERT_EQ(recdrivers_testing::reports().size(), 1u);
  EXPECT_EQ(recdrivers_testing::reports()[0].detail, "ERRCD=0B16") << "class 11 detail 2838";
  EXPECT_EQ(recdrivers_testing::reports()[0].result, 2) << "status 90";
  EXPECT_EQ(file.detail_code(), "0B16");
}

// A class the status table does not hold (5, from a scripted peer) is
// status 99 with the detail 9999.
TEST_F(CommunicationControlArea, AClassWithoutAStatusIsShownAsNines) {
  ipctest::ScriptedServer peer({{ipctest::status_reply(5, 0x0503)}, {ipctest::status_reply(0, 0)}});
  testing_support::TempDir dir;
  std::string definition = dir.file("cobci.ini");
  std::string services = dir.file("services");
  std::ofstream(services) << "cobci " << peer.port() << "/tcp\n";
  std::ofstream(definition) << "[PEER]\n@HOSTNM=127.0.0.1\n[PEER.LD]\nQ=SRVQ\n";
  testing_support::ScopedEnv definition_env("@ZEV_CIINF", definition.c_str());
  testing_support::ScopedEnv services_env("COBPLAT_SERVICES_FILE", services.c_str());
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "PEER,COBCI", 2);
  prepare(file, "NW", "    ");
  ASSERT_EQ(open({&file}), 0);
  file.block()->record_length = 3;
  write(file);
  EXPECT_EQ(status(file), "99");
  EXPECT_EQ(file.detail_code(), "9999");
  ASSERT_EQ(close({&file}), 0);
}

// A port on loopback where no one listens: one just found free.
int closed_port() { return testing_support::free_loopback_port(); }

TEST_F(CommunicationControlArea, FailedOpensGiveTheClassStatusAndTheDetailInHexadecimal) {
  testing_support::TempDir dir;
  std::string definition = dir.file("cobci.ini");
  std::string services = dir.file("services");
  std::ofstream(services) << "cobci " << closed_port() << "/tcp\n";
  std::ofstream(definition) << "[REFUSED]\n@HOSTNM=127.0.0.1\n";
  testing_support::ScopedEnv definition_env("@ZEV_CIINF", definition.c_str());
  testing_support::ScopedEnv services_env("COBPLAT_SERVICES_FILE", services.c_str());
  struct Case {
    const char* assign;
    const char* status;
    const char* detail;
    int16_t result;  // the open's result for the status
  } cases[] = {
      {"REFUSED,COBCI", "30", "274D", 1},  // class 13, connection refused (10061)
      {"UNKNOWN,COBCI", "90", "0C22", 2},  // class 12, not defined (3106)
  };
  for (const Case& c : cases) {
    SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, c.assign, 2);
    prepare(file, "NW", "    ");
    recdrivers_testing::reports().clear();
    open({&file});
    ASSERT_EQ(recdrivers_testing::reports().size(), 1u) << c.assign;
    EXPECT_EQ(recdrivers_testing::reports()[0].result, c.result) << c.assign << " " << c.status;
    EXPECT_EQ(recdrivers_testing::reports()[0].detail, std::string("ERRCD=") + c.detail) << c.assign;
    EXPECT_EQ(file.detail_code(), c.detail) << c.assign;
  }
}

}  // namespace
