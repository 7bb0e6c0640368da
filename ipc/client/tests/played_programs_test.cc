// Programs that open, send, receive and close, played against a scripted
// loopback server; the requests are checked byte for byte.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <thread>

#include "ipc/client/tests/client_fixture.h"
#include "platform/ui/windows/window.h"

namespace ipctest {
namespace {

using Played = ClientFixture;

TEST_F(Played, SendReceiveAndCloseTravelInTheirExactForms) {
  ScriptedServer server(
      {{status_reply(0, 0)}, {status_reply(0, 0)}, {data_reply(0, "HELLO")}, {status_reply(0, 0)}});
  define(server.port());
  in_program([&] {
    COBCI_RESULT result{-9, -9};
    int32_t handle = 0;
    ASSERT_EQ(open_server(result, "SRV1", handle), 0);
    EXPECT_EQ(result.error_class, 0);
    int keepalive = 0;
    socklen_t size = sizeof keepalive;
    getsockopt(handle, SOL_SOCKET, SO_KEEPALIVE, &keepalive, &size);
    EXPECT_EQ(keepalive, 1) << "a vanished peer host ends a wait";
    COBCI_PARAM send = param(5, 3, 0, 500);
    EXPECT_EQ(COBCI_WRITE(&result, &handle, ld_field("QUEUE1").c_str(), &send, "ABCDE"), 0);
    EXPECT_EQ(send.wait_time, 0) << "NOWAIT sends no wait time and clears the caller's";
    COBCI_PARAM empty = param(0, 0, 0, 0);
    EXPECT_EQ(COBCI_WRITE(&result, &handle, ld_field("QUEUE1").c_str(), &empty, ""), 0);
    char buffer[20];
    std::memset(buffer, '*', sizeof buffer);
    COBCI_PARAM receive = param(20, 0, 1, 700);
    EXPECT_EQ(COBCI_READ(&result, &handle, ld_field("AB").c_str(), &receive, buffer), 0);
    EXPECT_EQ(receive.priority, 5);
    EXPECT_EQ(std::string(buffer, 6), "HELLO*");
    EXPECT_EQ(COBCI_CLOSE(&result, &handle), 0);
    EXPECT_EQ(result.error_class, 0);
  });
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 4u);

  std::string expected;
  put_word(expected, 101);
  put_word(expected, 0);
  put_word(expected, 3);
  put_word(expected, 5);
  put_word(expected, 0);
  put_word(expected, 0);
  expected += std::string("ipcclient_te\0", 13);  // the program's file name, cut to 12
  expected += std::string(3, '\0') + "W" + std::string(3, '\0') + "SRVQ1   " + std::string(4, '\0');
  expected += std::string("\x01\0\0\0", 4) + std::string(36, '\0') + "ABCDE";
  EXPECT_EQ(requests[0], expected) << "96-byte header, network order, zeroed reserved bytes, data word 1";

  ASSERT_EQ(requests[1].size(), 96u) << "a send of 0 bytes";
  EXPECT_EQ(word_at(requests[1], 0), 96);
  EXPECT_EQ(word_at(requests[1], 12), 0);
  EXPECT_EQ(requests[1].substr(56, 4), std::string("\x01\0\0\0", 4)) << "data word 1 all the same";

  ASSERT_EQ(requests[2].size(), 76u) << "a receive without the trace sends 76 bytes";
  EXPECT_EQ(word_at(requests[2], 0), 76);
  EXPECT_EQ(word_at(requests[2], 4), 1);
  EXPECT_EQ(word_at(requests[2], 16), 20);
  EXPECT_EQ(word_at(requests[2], 20), 700);
  EXPECT_EQ(requests[2].substr(40, 13), std::string("R\0\0\0SRVAB   \0", 13));
  EXPECT_EQ(requests[2].substr(56, 20), std::string(20, '\0'));

  ASSERT_EQ(requests[3].size(), 76u);
  EXPECT_EQ(requests[3].substr(24, 20), std::string("ipcclient_te\0\0\0\0C\0\0\0", 20))
      << "no byte of the reply received before leaks into the next request";
  EXPECT_EQ(requests[3].substr(41, 35), std::string(35, '\0'));
}

TEST_F(Played, TheRunUnitsEndReleasesTheThreadsConnections) {
  ScriptedServer server({});
  define(server.port());
  int32_t handle = 0;
  in_program([&] {
    COBCI_RESULT result;
    EXPECT_EQ(COBCI_ADPT(1), 0) << "a thread without a context";
    ASSERT_EQ(open_server(result, "SRV1", handle), 0);
    EXPECT_EQ(COBCI_ADPT(2), -1);
    COBCI_PARAM send = param(1, 0, 0, 0);
    EXPECT_EQ(COBCI_WRITE(&result, &handle, nullptr, &send, "X"), -1);
    EXPECT_EQ(result.detail, COBCI_NO_LD_NAME) << "code 2 left the connection open";
    EXPECT_EQ(COBCI_ADPT(1), 0);
    EXPECT_EQ(COBCI_WRITE(&result, &handle, ld_field("QUEUE1").c_str(), &send, "X"), -1);
    EXPECT_EQ(result.error_class, COBCI_CLASS_ARGUMENT);
    EXPECT_EQ(result.detail, COBCI_NO_CONNECTION);
  });
  EXPECT_TRUE(server.requests().empty()) << "nothing is sent to the server";
}

TEST_F(Played, LdTranslationsAreKeptAndTheLastCloseTakesWindowAndBufferAlong) {
  ScriptedServer server({{status_reply(0, 0)}, {status_reply(0, 0)}, {status_reply(3, 0x0304)}, {status_reply(0, 0)}});
  define(server.port());
  in_program([&] {
    COBCI_RESULT result;
    int32_t handle = 0;
    ASSERT_EQ(open_server(result, "SRV1", handle), 0);
    EXPECT_EQ(platform::ui::windows_of_class(u"COBCI_CLI").size(), 1u);
    COBCI_PARAM send = param(1, 0, 0, 0);
    EXPECT_EQ(COBCI_WRITE(&result, &handle, ld_field("AB").c_str(), &send, "1"), 0);
    std::ofstream(definition_) << "[SRV1]\n@HOSTNM=127.0.0.1\n@SERVICENM=ipctest\n";  // AB gone from the file
    EXPECT_EQ(COBCI_WRITE(&result, &handle, ld_field("AB").c_str(), &send, "2"), 0)
        << "the translation is read once per LD name and connection";
    EXPECT_EQ(COBCI_CLOSE(&result, &handle), -1);
    EXPECT_EQ(result.error_class, 3) << "the server's pair";
    EXPECT_EQ(result.detail, 0x0304);
    EXPECT_TRUE(platform::ui::windows_of_class(u"COBCI_CLI").empty()) << "released all the same";
    EXPECT_EQ(COBCI_WRITE(&result, &handle, ld_field("AB").c_str(), &send, "3"), -1);
    EXPECT_EQ(result.detail, COBCI_NO_CONNECTION);
    define(server.port());
    ASSERT_EQ(open_server(result, "SRV1", handle), 0) << "a new window and buffer";
    EXPECT_EQ(platform::ui::windows_of_class(u"COBCI_CLI").size(), 1u);
    EXPECT_EQ(COBCI_CLOSE(&result, &handle), 0);
  });
  EXPECT_EQ(server.requests().size(), 4u);
}

TEST_F(Played, ArgumentChecksLeaveTheConnectionOpen) {
  ScriptedServer server({{status_reply(0, 0)}, {status_reply(0, 0)}});
  define(server.port());
  in_program([&] {
    COBCI_RESULT result;
    int32_t handle = 0;
    ASSERT_EQ(open_server(result, "SRV1", handle), 0);
    std::string data(32001, 'D');
    struct Case {
      COBCI_PARAM param;
      const char* ld;
      int32_t detail;
    } cases[] = {
        {param(32001, 0, 0, 0), "QUEUE1", COBCI_BAD_LENGTH},
        {param(-1, 0, 0, 0), "QUEUE1", COBCI_BAD_LENGTH},
        {param(1, 0, 3, 0), "QUEUE1", COBCI_BAD_WAIT_KIND},
        {param(1, 0, 1, 1000000000), "QUEUE1", COBCI_BAD_WAIT_TIME},
        {param(1, -1, 0, 0), "QUEUE1", COBCI_BAD_PRIORITY},
        {param(1, 0, 0, 0), "        ", COBCI_NO_LD_NAME},
        {param(1, 0, 0, 0), " QUEUE1 ", COBCI_NO_LD_NAME},
    };
    for (auto& c : cases) {
      EXPECT_EQ(COBCI_WRITE(&result, &handle, ld_field(c.ld).c_str(), &c.param, data.data()), -1);
      EXPECT_EQ(result.detail, c.detail) << c.ld << " " << c.param.length;
    }
    COBCI_PARAM unknown = param(1, 0, 0, 0);
    EXPECT_EQ(COBCI_WRITE(&result, &handle, ld_field("NOSUCH").c_str(), &unknown, "X"), -1);
    EXPECT_EQ(result.detail, COBCI_NOT_DEFINED);
    COBCI_PARAM receive = param(10, 0, 2, 0);
    char buffer[10];
    EXPECT_EQ(COBCI_READ(&result, &handle, ld_field("AB").c_str(), &receive, buffer), -1);
    EXPECT_EQ(result.detail, COBCI_BAD_WAIT_KIND);
    COBCI_PARAM largest = param(32000, 0, 1, 999999999);
    EXPECT_EQ(COBCI_WRITE(&result, &handle, ld_field("QUEUE1").c_str(), &largest, data.data()), 0);
    EXPECT_EQ(COBCI_CLOSE(&result, &handle), 0);
  });
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u) << "only the accepted send and the close reach the server";
  EXPECT_EQ(requests[0].size(), 96u + 32000u);
}

TEST_F(Played, OpenFindsTheServerOrSaysWhyNot) {
  ScriptedServer server({});
  define(server.port(), "[NOSVC]\n@HOSTNM=127.0.0.1\n[BADIP]\n@HOSTNM=127.0.0.256\n[NOHOST]\n@SERVICENM=x\n"
                        "[LOCAL]\n@HOSTNM=localhost\n@SERVICENM=ipctest\n");
  in_program([&] {
    struct Case {
      const char* name;
      int32_t error_class;
      int32_t detail;
    } cases[] = {
        {"NOSVC", 0, 0},  // no @SERVICENM: the service "cobci"
        {"LOCAL", 0, 0},  // a host name resolved
        {"BADIP", COBCI_CLASS_DEFINITION, COBCI_NOT_DEFINED},
        {"NOHOST", COBCI_CLASS_DEFINITION, COBCI_NOT_DEFINED},
        {"NOWHERE", COBCI_CLASS_DEFINITION, COBCI_NOT_DEFINED},
        {" SRV1", COBCI_CLASS_ARGUMENT, COBCI_NO_SERVER_NAME},
        {"", COBCI_CLASS_ARGUMENT, COBCI_NO_SERVER_NAME},
    };
    for (const auto& c : cases) {
      COBCI_RESULT result{-9, -9};
      int32_t handle = 0;
      EXPECT_EQ(open_server(result, c.name, handle), c.error_class == 0 ? 0 : -1) << c.name;
      EXPECT_EQ(result.error_class, c.error_class) << c.name;
      EXPECT_EQ(result.detail, c.detail) << c.name;
    }
    COBCI_RESULT result;
    int32_t handle = 0;
    EXPECT_EQ(COBCI_OPEN(&result, nullptr, &handle), -1);
    EXPECT_EQ(result.detail, COBCI_NO_SERVER_NAME);
    ASSERT_EQ(open_server(result, "SRV1", handle), 0) << "four characters and eleven blanks";
    EXPECT_EQ(open_server(result, "SRV1", handle), -1);
    EXPECT_EQ(result.error_class, COBCI_CLASS_ALREADY_OPEN);
    EXPECT_EQ(result.detail, COBCI_ALREADY_OPEN);
    // A second thread, a run unit of its own: its own connection.
    std::thread other([&] {
      in_program([&] {
        COBCI_RESULT theirs;
        int32_t their_handle = 0;
        EXPECT_EQ(open_server(theirs, "SRV1", their_handle), 0);
        EXPECT_NE(their_handle, handle);
        COBCI_PARAM send = param(1, 0, 0, 0);
        EXPECT_EQ(COBCI_WRITE(&theirs, &handle, ld_field("QUEUE1").c_str(), &send, "X"), -1)
            << "a handle of another thread";
        EXPECT_EQ(theirs.detail, COBCI_NO_CONNECTION);
      });
    });
    other.join();
  });
}

TEST_F(Played, TheDefinitionFilesPathFollowsItsForms) {
  ScriptedServer server({});
  define(server.port());
  std::string quoted = "  \"" + definition_ + "\"";
  // A relative name: a copy of the definition file beside the program.
  std::string beside_program = "ipcclient-test-" + std::to_string(getpid()) + ".ini";
  std::string program_folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  std::filesystem::copy_file(definition_, program_folder + beside_program);
  struct Case {
    std::string value;
    int32_t detail;
  } cases[] = {
      {quoted, 0},
      {"C:cobci.ini", COBCI_NO_DEFINITION_FILE},
      {"C:\\dir\\cobci.ini", COBCI_NO_DEFINITION_FILE},
      {"\\dir\\cobci.ini", COBCI_NO_DEFINITION_FILE},
      {"   ", COBCI_NO_DEFINITION_FILE},
      {"ipcclient-no-such-file.ini", COBCI_NOT_DEFINED},
      {beside_program, 0},  // read from the program's folder, not from the current one
  };
  for (const auto& c : cases) {
    testing_support::ScopedEnv path("@ZEV_CIINF", c.value.c_str());
    in_program([&] {
      COBCI_RESULT result;
      int32_t handle = 0;
      open_server(result, "SRV1", handle);
      EXPECT_EQ(result.detail, c.detail) << c.value;
    });
  }
  std::filesystem::remove(program_folder + beside_program);
}

TEST_F(Played, TheYmkCodeTypeConvertsTheThreadsNames) {
  ScriptedServer server({{status_reply(0, 0)}});
  define(server.port());
  testing_support::ScopedEnv code_type("@ZEV_CI_CODETYPE", "EBCDIC-KANA");
  in_program([&] {
    COBCI_RESULT result;
    int32_t handle = 0;
    std::string srv1 = std::string("\xE2\xD9\xE5\xF1") + std::string(11, '\x40');  // "SRV1" and blanks
    ASSERT_EQ(COBCI_OPEN(&result, srv1.c_str(), &handle), 0) << result.error_class << "/" << result.detail;
    COBCI_PARAM send = param(2, 0, 0, 0);
    std::string ab = std::string("\xC1\xC2") + std::string(6, '\x40');
    EXPECT_EQ(COBCI_WRITE(&result, &handle, ab.c_str(), &send, "\xC1\xC2"), 0);
  });
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].substr(44, 8), "SRVAB   ") << "the LD name converted, translated";
  EXPECT_EQ(requests[0].substr(96), "\xC1\xC2") << "message data are never converted";
}

TEST_F(Played, CodeTypesThatCannotBeUsedRefuseTheOpen) {
  ScriptedServer server({});
  define(server.port());
  struct Case {
    const char* code_type;
    const char* fault;
    int32_t detail;
  } cases[] = {
      {"EBCDIC", nullptr, COBCI_CODE_SYSTEM_REFUSED},
      {"EBCDIC-KANA", "library_load:libcharsetlib.so", COBCI_NO_CONVERTER},  // charsetlib cannot be loaded
  };
  for (const Case& c : cases) {
    testing_support::ScopedEnv code_type("@ZEV_CI_CODETYPE", c.code_type);
    testing_support::ScopedEnv fault("COBPLAT_FAULT", c.fault);
    in_program([&] {
      COBCI_RESULT result;
      int32_t handle = 0;
      EXPECT_EQ(open_server(result, "SRV1", handle), -1);
      EXPECT_EQ(result.error_class, COBCI_CLASS_CLIENT);
      EXPECT_EQ(result.detail, c.detail) << c.code_type;
    });
  }
  testing_support::ScopedEnv system_code("@ZEV_CI_CODETYPE", nullptr);
  COBCI_RESULT result;
  int32_t handle = 0;
  EXPECT_EQ(open_server(result, "SRV1", handle), -1) << "no run unit: no code system";
  EXPECT_EQ(result.detail, COBCI_CODE_SYSTEM_REFUSED);
  COBCI_ADPT(1);
}

}  // namespace
}  // namespace ipctest
