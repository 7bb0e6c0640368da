/*
 * Runs a small program under a freshly started runtime and checks, from inside that program, the
 * main window, console choice and command tail the runtime gave it. The fixture's start() puts the
 * options into the environment, calls the program, hands its main-window record to the test's
 * callback and then ends the process services. One test can therefore start the runtime several
 * times with different options, and whatever it checks after start() returns is the state after
 * process end. Windows are examined and sent messages through the platform's window layer.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/console/tests/redirected_input.h"
#include "runtime/core/tests/core_test_fixture.h"
#include "platform/ui/windows/window.h"
#include "testing/compiled_program.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::ProgramContext;
using testing_support::ProgramImage;
using testing_support::ScopedEnv;

class MainWindowTest : public CoreTest {
 protected:
  // Each test ends the runtime's process services, which frees what the PCB
  // points to: the snapshot the fixture puts back is taken after that end,
  // so that it holds no address that the test frees.
  void SetUp() override {
    QTR1TCPE(QTR1PCBD());
    CoreTest::SetUp();
  }
  // Starts the runtime afresh with a first program of the given main-window
  // attributes and options, and looks at the main window while it runs.
  template <typename Look>
  void start(uint8_t window_bits, std::vector<std::pair<const char*, const char*>> options, Look look) {
    // Ended before the options are set, so that the call below starts the runtime again with them
    // in the environment.
    QTR1TCPE(pcb_);
    // The guards live until start() returns, so the options still hold while the program runs and
    // while its services end.
    std::vector<std::unique_ptr<ScopedEnv>> set;
    for (auto& [name, value] : options) set.push_back(std::make_unique<ScopedEnv>(name, value));
    ProgramImage program("LEDGER");
    // The bits are added to the attributes the image already has; 0 leaves them as they are.
    program.block.attributes |= window_bits;
    testing_support::call_program(program, [&](ProgramContext&) -> uint64_t {
      look(static_cast<MAIN_WINDOW_RECORD*>(pcb_->main_window));
      return 0;
    });
    QTR1TCPE(pcb_);
  }
  // The console window stays the window layer's state, as tests drive it;
  // piped input (a caller's pipe) would be the run's console instead.
  ScopedEnv headless_{"COBPLAT_CONSOLE", "HEADLESS"};
  // The guard closes the descriptor once it is copied onto 0, so the opened file needs no close of
  // its own.
  RedirectedInput no_input_{open("/dev/null", O_RDONLY)};
  // The class name begins with the program's name, so this finds windows only of the "LEDGER"
  // image that start() builds.
  static std::vector<platform::ui::WindowHandle> main_windows() {
    return platform::ui::windows_of_class(u"LEDGERMainWindowClassOfQRVAN85");
  }
};
using MainWindowDeathTest = MainWindowTest;

TEST_F(MainWindowTest, FirstProgramGetsAMinimizedMainWindow) {
  start(ENTRY_MAIN_WINDOW_10, {{"@ZEV_TASKBAR_BUTTON_TITLENAME", "General Ledger"}}, [&](MAIN_WINDOW_RECORD* record) {
    // A failed assertion leaves only the callback: the program still returns 0 and start() still
    // ends the services.
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->program_name, "LEDGER");
    EXPECT_STREQ(record->class_name, "LEDGERMainWindowClassOfQRVAN85");
    EXPECT_EQ(record->show_command, 10u);
    auto* window = static_cast<platform::ui::WindowHandle>(record->window);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(platform::ui::is_minimized(window));
    EXPECT_TRUE(platform::ui::is_visible(window));
    EXPECT_EQ(platform::ui::window_title(window), u"General Ledger");
    // The window's first word holds the PCB's address.
    EXPECT_EQ(platform::ui::window_word(window, 0), reinterpret_cast<intptr_t>(pcb_));
    EXPECT_EQ(platform::ui::system_menu(window),
              (std::vector<uint32_t>{platform::ui::kMoveCommand, platform::ui::kCloseCommand}));
    EXPECT_TRUE(platform::ui::window_icon(window).system_application) << "no QRV85EXE icon in the program";
    // It cannot be restored.
    platform::ui::show_window(window, platform::ui::kRestore);
    EXPECT_TRUE(platform::ui::is_minimized(window));
    EXPECT_TRUE(pcb_->run_flags & PCB_RUN_COMMAND_LINE);
    EXPECT_FALSE(pcb_->run_flags & PCB_RUN_SYSTEM_CONSOLE);
    EXPECT_STREQ(static_cast<PROGRAM_INFORMATION_RECORD*>(pcb_->program_information)->program_name, "LEDGER");
  });
  EXPECT_TRUE(main_windows().empty()) << "process end destroys it";
  EXPECT_EQ(pcb_->main_window, nullptr);
}

TEST_F(MainWindowTest, HiddenIconAndModeFourMakeNoWindowButStillChooseTheConsole) {
  // Even without a window the program gets a record, and the console option is still honoured.
  start(ENTRY_MAIN_WINDOW_10, {{"@ShowIcon", "NO"}, {"@ZEV_CONSOLE", "SYSTEM"}}, [&](MAIN_WINDOW_RECORD* record) {
    EXPECT_EQ(record->window, nullptr);
    EXPECT_TRUE(main_windows().empty());
    EXPECT_TRUE(pcb_->run_flags & PCB_RUN_SYSTEM_CONSOLE);
  });
  start(ENTRY_MAIN_WINDOW_10, {{"@ShowIcon", "NO"}, {"@ZEV_MAINWINDOW", "CREATE"}}, [&](MAIN_WINDOW_RECORD* record) {
    ASSERT_NE(record->window, nullptr);
    EXPECT_FALSE(platform::ui::is_visible(static_cast<platform::ui::WindowHandle>(record->window)));
  });
  start(0, {}, [&](MAIN_WINDOW_RECORD* record) {
    EXPECT_EQ(record->window, nullptr) << "mode 4 in a multithreaded run";
    EXPECT_FALSE(pcb_->run_flags & PCB_RUN_COMMAND_LINE);
  });
  start(0, {{"@ZEV_THREAD_MODE", "SINGLE"}}, [&](MAIN_WINDOW_RECORD* record) {
    EXPECT_NE(record->window, nullptr) << "mode 4 in a single-thread run";
  });
  // Only "SYSTEM" in capitals counts as the option's value, so "system" falls back to the default,
  // which with both bits set is the system console.
  start(ENTRY_MAIN_WINDOW_10 | ENTRY_MAIN_WINDOW_20, {{"@ZEV_CONSOLE", "system"}}, [&](MAIN_WINDOW_RECORD*) {
    EXPECT_TRUE(pcb_->run_flags & PCB_RUN_SYSTEM_CONSOLE) << "lower case is the default, by mode 16";
  });
  // No terminal and no window layer that tests drive: no one could see a
  // console window, whatever the option asks for.
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  // With no writer left, a read from the pipe meets its end at once instead of waiting.
  close(pipe_ends[1]);
  RedirectedInput piped(pipe_ends[0]);
  // The cast gives both list elements one type; null stands for the option not being set.
  for (const char* console : {static_cast<const char*>(nullptr), "COBOL"}) {
    start(ENTRY_MAIN_WINDOW_10, {{"COBPLAT_CONSOLE", nullptr}, {"@ZEV_CONSOLE", console}}, [&](MAIN_WINDOW_RECORD*) {
      EXPECT_TRUE(pcb_->run_flags & PCB_RUN_SYSTEM_CONSOLE) << (console ? console : "default");
    });
  }
}

TEST_F(MainWindowTest, CommandTailIsTheTextAfterTheProgramName) {
  // Blanks inside the quotes belong to the program name, and those before and after it are
  // dropped: the first line gives "ONE TWO", not "Files\LEDGER.EXE...".
  struct Case {
    const char* line;
    const char* tail;
  } cases[] = {{"\"C:\\Program Files\\LEDGER.EXE\"   ONE TWO", "ONE TWO"},
               {"LEDGER.EXE", ""},
               {"LEDGER.EXE  A", "A"},
               {"  LEDGER.EXE", ""}};
  for (const auto& c : cases) {
    start(ENTRY_MAIN_WINDOW_10, {{"COBPLAT_COMMAND_LINE", c.line}}, [&](MAIN_WINDOW_RECORD* record) {
      EXPECT_STREQ(record->command_tail, c.tail) << c.line;
    });
  }
}

TEST_F(MainWindowTest, SessionEndIsRefusedWithAWarningUnlessSwitchedOff) {
  testing_support::TempDir dir;
  std::string boxes = dir.file("boxes");
  ScopedEnv file("COBPLAT_MSGBOX_FILE", boxes.c_str());
  start(ENTRY_MAIN_WINDOW_10, {}, [&](MAIN_WINDOW_RECORD* record) {
    auto* window = static_cast<platform::ui::WindowHandle>(record->window);
    EXPECT_EQ(platform::ui::send_message(window, platform::ui::kQueryEndSessionMessage, 1, 0), 1);
    EXPECT_EQ(platform::ui::send_message(window, platform::ui::kQueryEndSessionMessage, 0, 0), 0);
  });
  // A search backwards from position 0 can match only there, so this checks how the file begins.
  EXPECT_EQ(testing_support::read_file(boxes).rfind("COBOL|warning|topmost|", 0), 0u);
  start(ENTRY_MAIN_WINDOW_10, {{"@ExitSessionMSG", "OFF"}}, [&](MAIN_WINDOW_RECORD* record) {
    auto* window = static_cast<platform::ui::WindowHandle>(record->window);
    EXPECT_EQ(platform::ui::send_message(window, platform::ui::kQueryEndSessionMessage, 0, 0), 1);
  });
}

TEST_F(MainWindowDeathTest, ClosingTheMainWindowEndsTheRun) {
  // In this style the child runs the test binary anew instead of going on from a fork, which
  // matters when the process has other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(start(ENTRY_MAIN_WINDOW_10, {},
                    [&](MAIN_WINDOW_RECORD* record) {
                      platform::ui::send_message(static_cast<platform::ui::WindowHandle>(record->window),
                                                 platform::ui::kCloseMessage, 0, 0);
                    }),
              testing::ExitedWithCode(255), "");
  // The child started by the check above ended on its own, so this process still has a usable PCB
  // to pass.
  EXPECT_EXIT(QTR1WINI(pcb_, 2, "X", 1), testing::ExitedWithCode(255), "QTR0099");
}

}  // namespace
