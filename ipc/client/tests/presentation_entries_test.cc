// The presentation-file entries on control areas laid out as the
// presentation file driver lays them out, against a scripted peer: the
// refusals of the area, and the status record after each call.
#include <gtest/gtest.h>

#include "ipc/client/tests/client_fixture.h"
#include "print/files/spooldriver/spooldriver.h"

namespace ipctest {
namespace {

// One presentation file's control area with its status record, area 3,
// extension and a record area of 20 bytes.
struct Area {
  PSCA psca{};
  PSCA_STATUS_AREA status{};
  PSCA_AREA3 area3{};
  PSCA_EXTENSION extension{};
  char name[32] = "SRV1";
  char record[24];
  PSCA* cell = &psca;

  Area() {
    std::memcpy(psca.tag, "PSCA", 4);
    psca.status_area = &status;
    psca.area3 = &area3;
    psca.extension = &extension;
    extension.resolved_name = name;
    psca.record = record;
    psca.maximum_record_length = 20;
    std::memset(record, '*', sizeof record);
    std::memset(&status, ' ', sizeof status.detail_code + 8);
    std::memcpy(status.logical_destination, "AB      ", 8);
    std::memcpy(status.wait_time, "    ", 4);
    std::memcpy(area3.message_kind, "NW", 2);
  }
  std::string detail() const { return std::string(status.detail_code, 4); }
  std::string code() const { return std::string(status.status, 2); }
};

using PresentationEntries = ClientFixture;

TEST_F(PresentationEntries, RefusedAreasAreLeftAsTheyWere) {
  struct Case {
    const char* what;
    void (*spoil)(Area&);
    int32_t (*entry)(PSCA**);
    uint8_t error;
  } cases[] = {
      {"tag", [](Area& a) { a.psca.tag[0] = 'X'; }, COBCI_PSOPEN, 10},
      {"open with a handle", [](Area& a) { a.psca.connection = &a; }, COBCI_PSOPEN, 10},
      {"no status area", [](Area& a) { a.psca.status_area = nullptr; }, COBCI_PSREAD, 10},
      {"no kind code", [](Area& a) { a.psca.area3 = nullptr; }, COBCI_PSWRITE, 10},
      {"receive NE", [](Area& a) { std::memcpy(a.area3.message_kind, "NE", 2); }, COBCI_PSREAD, 22},
      {"kind XX", [](Area& a) { std::memcpy(a.area3.message_kind, "XX", 2); }, COBCI_PSWRITE, 22},
      {"blank in 78", [](Area& a) { std::memcpy(a.status.wait_time, "7 00", 4); }, COBCI_PSREAD, 23},
      {"priority before kind", [](Area& a) {
         a.status.item_6 = 'X';
         std::memcpy(a.area3.message_kind, "XX", 2);
       }, COBCI_PSWRITE, 24},
  };
  for (const auto& c : cases) {
    Area area;
    c.spoil(area);
    EXPECT_EQ(c.entry(&area.cell), -2) << c.what;
    EXPECT_EQ(area.psca.error_code, c.error) << c.what;
    EXPECT_EQ(area.detail(), "    ") << c.what << ": the status record is untouched";
  }
}

TEST_F(PresentationEntries, TheStatusRecordShowsTheDetailInHexAndTheStatusByClass) {
  ScriptedServer server({{status_reply(0, 0)},                // send
                         {data_reply(1, "ABCDEFGHIJKLMNOPQRST")},  // receive: cut to the area
                         {data_reply(0, "0123456789")},       // receive: 10 bytes into 20
                         {status_reply(5, 0x0503)},           // a class without a status
                         {status_reply(0, 0)}});              // close
  define(server.port(), "[DOWN]\n@HOSTNM=127.0.0.1\n@SERVICENM=closedport\n");
  std::ofstream(services_, std::ios::app) << "closedport " << testing_support::free_loopback_port() << "/tcp\n";
  in_program([&] {
    Area blank;
    std::strcpy(blank.name, "");
    EXPECT_EQ(COBCI_PSOPEN(&blank.cell), -1);
    EXPECT_EQ(blank.detail() + blank.code(), "0B1690") << "class 11 detail 2838";
    Area down;
    std::strcpy(down.name, "DOWN");
    EXPECT_EQ(COBCI_PSOPEN(&down.cell), -1);
    EXPECT_EQ(down.detail() + down.code(), "274D30") << "class 13 detail 10061";

    Area area;
    ASSERT_EQ(COBCI_PSOPEN(&area.cell), 0);
    EXPECT_NE(area.psca.connection, nullptr);
    EXPECT_EQ(area.detail() + area.code(), "000000");
    area.status.item_6 = '7';
    std::memcpy(area.area3.message_kind, "NE", 2);
    std::memcpy(area.status.wait_time, " 123", 4);
    area.psca.record_length = 3;
    EXPECT_EQ(COBCI_PSWRITE(&area.cell), 0);

    std::memcpy(area.area3.message_kind, "  ", 2);
    std::memcpy(area.status.wait_time, "0250", 4);
    EXPECT_EQ(COBCI_PSREAD(&area.cell), -1);
    EXPECT_EQ(area.detail() + area.code(), "000004") << "class 1 (the peer gave detail 0)";
    EXPECT_EQ(area.psca.record_length, 20u) << "the buffer length";
    EXPECT_EQ(std::string(area.record, 24), "ABCDEFGHIJKLMNOPQRST****") << "no blank fill, nothing past the area";

    EXPECT_EQ(COBCI_PSREAD(&area.cell), 0);
    EXPECT_EQ(area.psca.record_length, 10u);
    EXPECT_EQ(std::string(area.record, 24), "0123456789          ****");

    EXPECT_EQ(COBCI_PSWRITE(&area.cell), -1);
    EXPECT_EQ(area.detail() + area.code(), "999999");
    EXPECT_EQ(COBCI_PSCLOSE(&area.cell), 0);
    EXPECT_EQ(area.psca.connection, nullptr);
  });
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(word_at(requests[0], 4), 2) << "NE: NOWAIT EXECUTE";
  EXPECT_EQ(word_at(requests[0], 8), 7) << "the priority digit";
  EXPECT_EQ(word_at(requests[0], 20), 0) << "a blank first wait-time position, and NOWAIT EXECUTE: 0";
  EXPECT_EQ(word_at(requests[1], 4), 1) << "two blanks: wait";
  EXPECT_EQ(word_at(requests[1], 16), 20) << "the record area length";
  EXPECT_EQ(word_at(requests[1], 20), 250);
}

}  // namespace
}  // namespace ipctest
