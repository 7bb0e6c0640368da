// Presentation files of type "DSP" played through the driver and
// presdispatch into the forms display driver's stand-in: the hidden window
// made on the opening thread with the driver's window procedure and gone
// after CLOSE, the "CT"/"#WID" exchange with a debugger attached, and an
// open the driver refuses.
#include "platform/ui/windows/window.h"
#include "print/files/presdispatch/tests/destination_fixture.h"

namespace {

using namespace destination_testing;
using namespace spool_testing;
using recdrivers_testing::reports;

class FormsDisplayTest : public PlayedTest {
 protected:
  StandIn driver_{"destinations", "formdisplaydriver"};
};

TEST_F(FormsDisplayTest, HiddenWindowLivesFromOpenToClose) {
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "SCREEN1", 2);
  file.destination("DSP");
  ASSERT_EQ(open({&file}), 0);
  ASSERT_TRUE(reports().empty());
  EXPECT_EQ(file.work()->extension.destination_state, 1);
  auto* window = static_cast<platform::ui::WindowHandle>(file.work()->psca.window);
  ASSERT_TRUE(platform::ui::is_window(window));
  EXPECT_FALSE(platform::ui::is_visible(window));
  EXPECT_EQ(platform::ui::window_title(window), u"QRV85RTS_ZWD_DSP");
  EXPECT_EQ(file.work()->psca.window_id, 0) << "no debugger: no window identification asked";

  std::memcpy(file.storage.record, "SHOW", 4);
  file.block()->record_length = 4;
  ASSERT_EQ(write(file), 0);
  driver_.script("CobZelvRead", "data=TYPED item=KEY1");
  ASSERT_EQ(read(file), 0);
  EXPECT_EQ(std::string(file.storage.record, 5), "TYPED");
  driver_.script("CobZelvWrite", "status=47 rc=-1");
  EXPECT_EQ(write(file), -1);
  EXPECT_EQ(file.detail_code(), "0447") << "the display table's class";
  ASSERT_EQ(close({&file}), 0);
  EXPECT_FALSE(platform::ui::is_window(window));
  EXPECT_EQ(file.work(), nullptr);
  std::string journal = driver_.journal();
  EXPECT_EQ(journal.substr(0, journal.find("CobZelvRead")),
            "CobZelvOpen SCREEN1 code=0 one=1 window=hidden\nCobZelvProc 1024\n"
            "CobZelvWrite 5   |      |        |0 SHOW\n");
  EXPECT_NE(journal.find("CobZelvClose 5 window\n"), std::string::npos);
}

TEST_F(FormsDisplayTest, DebuggerLearnsTheWindowIdentification) {
  qtrdbgfg = 1;
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "SCREEN1", 2);
  file.destination("DSP");
  driver_.script("CobZelvWrite", "wid=4660");
  ASSERT_EQ(open({&file}), 0);
  ASSERT_TRUE(reports().empty());
  EXPECT_EQ(file.work()->psca.window_id, 4660);
  EXPECT_NE(driver_.journal().find("CobZelvWrite CT #WID\n"), std::string::npos);
  ASSERT_EQ(close({&file}), 0);
}

// Opens the driver refuses, through the dispatcher's entry: no window and
// no work area stay behind.
class FormsDisplayOpenTest : public DispatcherTest {
 protected:
  StandIn driver_{"destinations", "formdisplaydriver"};
};

TEST_F(FormsDisplayOpenTest, RefusedOpensLeaveNoWindow) {
  struct Case {
    const char* answer;
    int32_t result;
    uint8_t error_code;
    const char* detail;
  } cases[] = {
      {"rc=-1 status=00", -1, 0, "0000"},   // status "00" but no handle
      {"rc=-1 status=49", -1, 0, "0449"},
      {"rc=3 status=A1", -1, 0, "0AA1"},    // a handle, but a failing status
      {"rc=-2", -2, 17, "0000"},            // the driver's own failure
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    driver_.reset();
    driver_.script("CobZelvOpen", c.answer);
    ControlArea area(&view_, "DSP", "SCREEN1");
    EXPECT_EQ(qfdlopen(&area.cell), c.result);
    EXPECT_EQ(area.psca.error_code, c.error_code);
    EXPECT_EQ(area.detail(), c.detail);
    EXPECT_EQ(area.psca.window, nullptr);
    EXPECT_EQ(area.psca.forms_work_area, nullptr);
    EXPECT_EQ(driver_.journal().substr(0, 11), "CobZelvOpen");
  }
  ControlArea unnamed(&view_, "DSP", "");
  EXPECT_EQ(qfdlopen(&unnamed.cell), -2);
  EXPECT_EQ(unnamed.psca.error_code, 15);
  ControlArea other(&view_, "   ", "SCREEN1", false);
  other.extension.destination_type = 2;   // a print file's, as OPEN chose it
  other.operation("READ");
  EXPECT_EQ(qfdlread(&other.cell), -2) << "a print file of another type reads nothing";
  EXPECT_EQ(other.psca.error_code, 32);
}

}  // namespace
