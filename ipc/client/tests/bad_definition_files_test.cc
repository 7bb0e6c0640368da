// Definition files written by hand with faults: a missing section or key and
// a blank value are "not defined" (class 12, 3106), an over-long value is
// used by its first characters, and nothing else in the file is needed.
#include <gtest/gtest.h>

#include <fstream>

#include "ipc/client/tests/client_fixture.h"

namespace ipctest {
namespace {

class BadDefinitionFile : public ClientFixture {};

TEST_F(BadDefinitionFile, MissingSectionsAndBlankValuesAreNotDefinedAndLongValuesAreCut) {
  ScriptedServer server({{status_reply(0, 0)}, {status_reply(0, 0)}});
  std::ofstream(services_) << "cobci " << server.port() << "/tcp\n";
  // No SERVERNAME_DEF_LIST: the client never reads it.
  std::ofstream(definition_) << "[SRV1]\n@HOSTNM=127.0.0.1 the rest ignored\n"
                             << "[SRV2]\n@HOSTNM=   \n[SRV3]\n@SERVICENM=cobci\n";
  in_program([&] {
    COBCI_RESULT result;
    int32_t handle = 0;
    for (const char* undefined : {"SRV2", "SRV3", "SRV4"}) {
      EXPECT_EQ(open_server(result, undefined, handle), -1) << undefined;
      EXPECT_EQ(result.error_class, COBCI_CLASS_DEFINITION) << undefined;
      EXPECT_EQ(result.detail, COBCI_NOT_DEFINED) << undefined;
    }
    ASSERT_EQ(open_server(result, "SRV1", handle), 0) << result.error_class << "/" << result.detail;
    COBCI_PARAM send = param(1, 0, 0, 0);
    EXPECT_EQ(COBCI_WRITE(&result, &handle, ld_field("LONG").c_str(), &send, "1"), -1) << "no .LD section";
    EXPECT_EQ(result.detail, COBCI_NOT_DEFINED);
    std::ofstream(definition_, std::ios::app) << "[SRV1.LD]\n=KEYLESS\nBLANK=   \nLONG=SRVABCDEFGHIJKLMNOP\n";
    struct Case {
      const char* ld;
      int32_t detail;
    } cases[] = {{"BLANK", COBCI_NOT_DEFINED}, {"NONE", COBCI_NOT_DEFINED}, {"LONG", 0}};
    for (const Case& c : cases) {
      result = {-9, -9};
      EXPECT_EQ(COBCI_WRITE(&result, &handle, ld_field(c.ld).c_str(), &send, "1"), c.detail == 0 ? 0 : -1) << c.ld;
      EXPECT_EQ(result.detail, c.detail) << c.ld;
    }
    EXPECT_EQ(COBCI_CLOSE(&result, &handle), 0);
  });
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u) << "the one accepted send and the close";
  EXPECT_EQ(requests[0].substr(44, 8), "SRVABCDE") << "the first eight characters of the server's LD name";
}

}  // namespace
}  // namespace ipctest
