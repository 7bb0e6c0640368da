// Runs the dump print command against a test printer and reads its output
// back. The printer is an IPP Everywhere printer (ippeveprinter) started on
// loopback by the GDI print tests' script, known to the print system
// through a destinations file (COBPLAT_PRINTERS); the print dialog answers
// with its name (COBPLAT_PRINTER_ANSWER) and finished jobs stay as PDF files
// in a spool folder of the test (COBPLAT_SPOOL_FOLDER), read back with
// poppler's pdftotext and pdfinfo. The range and progress dialogs are
// driven by a script of steps that the window layer's input source runs.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "files/tools/tests/command_fixture.h"
#include "files/tools/window/printing/print_command.h"
#include "files/tools/window/program/owner_window.h"
#include "files/tools/window/program/print_setup.h"
#include "files/tools/window/program/program_state.h"
#include "platform/ui/dialogs/dialog.h"
#include "testing/ipp_test_printers.h"
#include "testing/local_processes.h"

namespace printing_testing {

namespace ui = platform::ui;

using testing_support::command_output;

// One printer "Dump" for the whole test program.
class DumpPrinter {
 public:
  static DumpPrinter& get() {
    static DumpPrinter printer;
    return printer;
  }
  bool available() const { return printers_.available(); }
  std::string uri() const { return printers_.uri("Dump"); }

 private:
  DumpPrinter() = default;
  testing_support::IppTestPrinters printers_{{{"Dump", ""}}, "pdftotext pdfinfo"};
};

// A step of the user's script: done when it answers true (it is asked
// again, each time the program looks for input, until then).
using Step = std::function<bool()>;

inline std::vector<Step>& steps() {
  static std::vector<Step> list;
  return list;
}
inline size_t& next_step() {
  static size_t next = 0;
  return next;
}

// A dialog still waiting once the script has ended would wait for ever:
// the quit message ends its loop instead (and the test sees the script's
// end was not where it expected).
inline void run_script(int32_t milliseconds) {
  static int idle = 0;
  if (next_step() < steps().size()) {
    idle = 0;
    // The step counts as run while it runs: one that opens a modal dialog
    // (the key choice) meets the next steps in that dialog's loop.
    size_t current = next_step()++;
    if (!steps()[current]()) {
      --next_step();
      return;
    }
    // A waiting loop goes on once a message arrives: the step's clicks were
    // sent, so a message of no meaning is posted to wake it.
    std::vector<ui::WindowHandle> dialogs = ui::windows_of_class(u"CobplatDialog");
    if (!dialogs.empty()) ui::post_message(dialogs.front(), ui::kUserMessage, 0, 0);
  } else if (milliseconds > 0 && ++idle > 100) {
    idle = 0;
    ui::post_quit_message(0);
  }
}

// The shown dialog whose title begins so, or null.
inline ui::WindowHandle shown_dialog(std::u16string_view title) {
  for (ui::WindowHandle window : ui::windows_of_class(u"CobplatDialog")) {
    if (ui::window_title(window).starts_with(title)) return window;
  }
  return nullptr;
}

// Fills the range dialog's fields (start, end, count; null leaves one as
// it is) and clicks OK, or Cancel when `cancel`.
inline Step range(const char16_t* start, const char16_t* end, const char16_t* count, bool national = false,
                  bool cancel = false) {
  return [=] {
    ui::WindowHandle dialog = shown_dialog(u"PRINT RANGE");
    if (dialog == nullptr) return false;
    if (start != nullptr) ui::type_into_item(dialog, 2090, start);
    if (end != nullptr) ui::type_into_item(dialog, 2091, end);
    if (count != nullptr) ui::type_into_item(dialog, 2092, count);
    if (national) ui::click_item(dialog, 371);
    ui::click_item(dialog, cancel ? ui::kCancelCommand : ui::kOkCommand);
    return true;
  };
}

// Clicks the range dialog's key choice button; the key choice dialog opens.
inline Step key_choice() {
  return [] {
    ui::WindowHandle dialog = shown_dialog(u"PRINT RANGE");
    if (dialog == nullptr) return false;
    ui::click_item(dialog, 1432);
    return true;
  };
}

// Chooses the key of line `line` in the key choice dialog.
inline Step choose_key(intptr_t line) {
  return [=] {
    ui::WindowHandle dialog = shown_dialog(u"Key of Reference");
    if (dialog == nullptr) return false;
    ui::select_list_item(dialog, 1812, line);
    ui::click_item(dialog, ui::kOkCommand);
    return true;
  };
}

// Clicks Cancel in the progress dialog once it shows `progress`.
inline Step cancel_at(const char16_t* progress) {
  return [=] {
    ui::WindowHandle dialog = shown_dialog(u"PRINTING");
    if (dialog == nullptr || ui::item_text(dialog, 2084) != progress) return false;
    ui::click_item(dialog, ui::kCancelCommand);
    return true;
  };
}

struct Printed {
  int32_t result = 0;
  std::string boxes;
  std::vector<std::string> pdfs;  // the spool folder's documents
  std::string text;               // pdftotext -layout of the first
  int pages = 0;
};

class PrintingTest : public filetools_testing::CommandTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(spool_);
    steps().clear();
    next_step() = 0;
    ui::set_input_source(&run_script);
    filetoolwin::init_print_dialog_record(nullptr);
  }
  void TearDown() override { ui::set_input_source(nullptr); }

  // Needs the test printer.
  bool with_printer() {
    DumpPrinter& printer = DumpPrinter::get();
    if (!printer.available()) return false;
    std::ofstream(printers_file_) << "Default Dump device-uri=" << printer.uri() << "\n";
    return true;
  }

  Printed print(std::vector<std::string> arguments, std::vector<Step> script) {
    steps() = std::move(script);
    next_step() = 0;
    std::filesystem::remove_all(spool_);
    std::filesystem::create_directories(spool_);
    arguments.insert(arguments.begin(), "FU1PRINT");
    filetools_testing::Outcome outcome = run(FU1PRINT, arguments);
    Printed printed{outcome.result, outcome.boxes, {}, {}, 0};
    for (const auto& entry : std::filesystem::directory_iterator(spool_)) printed.pdfs.push_back(entry.path());
    if (printed.pdfs.size() == 1) {
      printed.text = command_output("pdftotext -layout '" + printed.pdfs[0] + "' - 2>/dev/null");
      std::smatch m;
      std::string info = command_output("pdfinfo '" + printed.pdfs[0] + "' 2>/dev/null");
      if (std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))"))) printed.pages = std::stoi(m[1]);
    }
    EXPECT_EQ(next_step(), steps().size()) << "the script did not run to its end";
    return printed;
  }

  std::string spool_ = folder_.path().string() + "/spool";
  std::string printers_file_ = folder_.path().string() + "/printers";
  testing_support::ScopedEnv printers_{"COBPLAT_PRINTERS", printers_file_.c_str()};
  testing_support::ScopedEnv answer_{"COBPLAT_PRINTER_ANSWER", "Dump"};
  testing_support::ScopedEnv spool_setting_{"COBPLAT_SPOOL_FOLDER", spool_.c_str()};
  testing_support::ScopedEnv jobs_{"COBPLAT_PRINT_JOBS", "SPOOL"};
};

#define NEED_DUMP_PRINTER()                                                                        \
  if (!with_printer()) {                                                                           \
    GTEST_SKIP() << "needs root, unshare, ippeveprinter, avahi-daemon and poppler-utils";        \
  }                                                                                                \
  static_assert(true)

// How many times `needle` occurs in `text`.
inline int occurrences(const std::string& text, const std::string& needle) {
  int count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
  return count;
}

}  // namespace printing_testing
