// A definition file written by the editor is the file the communication
// client reads: COBCI_OPEN finds the server's host there (and, as the editor
// writes no service, the default service), COBCI_WRITE its LD translation.
#include <gtest/gtest.h>

#include <fstream>

#include "ipc/client/tests/client_fixture.h"
#include "ipc/editor/editor_dialog.h"
#include "ipc/editor/editor_texts.h"

namespace ipceditor {
namespace {

namespace ui = platform::ui;

// Adds nothing to the client fixture, whose services file and definition path the test uses.
class EditedFile : public ipctest::ClientFixture {};

TEST_F(EditedFile, TheClientConnectsAndTranslatesThroughAFileTheEditorWrote) {
  // One reply for the write and one for the close; the open sends no request.
  ipctest::ScriptedServer server({{ipctest::status_reply(0, 0)}, {ipctest::status_reply(0, 0)}});
  // The editor writes no service key, so the client looks up the default service, which this line
  // points at the scripted server's port.
  std::ofstream(services_) << "cobci " << server.port() << "/tcp\n";
  EditorSession session;
  session.texts = load_message_library();
  ASSERT_NE(session.texts, nullptr);
  {
    // Answers the open-file dialog, which appears while the dialog is being created.
    testing_support::ScopedEnv answer("COBPLAT_OPEN_ANSWER", definition_.c_str());
    ui::WindowHandle dialog =
        ui::create_dialog(editor_dialog_template(), &CliDefDlgProc, nullptr, reinterpret_cast<intptr_t>(&session));
    ASSERT_NE(dialog, nullptr);
    ui::type_into_item(dialog, kServerName, u"SRV1");
    ui::type_into_item(dialog, kHostName, u"127.0.0.1");
    // Typed in lower case on purpose: the client asks for "AB" below and must still find the
    // entry.
    ui::type_into_item(dialog, kLdName, u"ab");
    ui::type_into_item(dialog, kServerLdName, u"SRVAB");
    ui::click_item(dialog, kServerAdd);
    // The dialog goes before its library is freed, and the file is already written by the button.
    ui::destroy_window(dialog);
  }
  platform::os::free_library(session.texts);
  in_program([&] {
    COBCI_RESULT result;
    int32_t handle = 0;
    ASSERT_EQ(ipctest::open_server(result, "SRV1", handle), 0) << result.error_class << "/" << result.detail;
    COBCI_PARAM send = ipctest::param(1, 0, 0, 0);
    EXPECT_EQ(COBCI_WRITE(&result, &handle, ipctest::ld_field("AB").c_str(), &send, "1"), 0)
        << "LD names are found in any case";
    EXPECT_EQ(COBCI_CLOSE(&result, &handle), 0);
  });
  auto requests = server.requests();
  // Stops here on a wrong count, so that the first request can be read below.
  ASSERT_EQ(requests.size(), 2u) << "the send and the close";
  EXPECT_NE(requests[0].find("SRVAB"), std::string::npos) << "the server's LD name";
}

}  // namespace
}  // namespace ipceditor
