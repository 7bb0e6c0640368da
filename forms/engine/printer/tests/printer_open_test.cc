// The Windows printer device's open and close on ippeveprinter printers:
// the choice of the printer, the settings record, the capabilities read
// against ipptool's answer, the continuous-form setting, the screen for a
// preview without a printer, and the close that ends or abandons the
// document and leaves nothing behind.
#include <filesystem>
#include <fstream>
#include <string>

#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/tests/printer_fixture.h"
#include "forms/platform/api_members.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/settings/registry.h"
#include "testing/temp_dir.h"
#include "testing/read_file.h"

namespace engine_testing {
namespace {

using formengine::WinDevtbl;

class PrinterOpen : public PrinterDeviceTest {};

constexpr char kWarning[] =
    "Tried to print with the default printer, because failed to open the specified printer. Please confirm the "
    "network environment.";

TEST_F(PrinterOpen, ChoosesTheNamedTheInformationsOrTheDefaultPrinter) {
  struct Case {
    const char* chosen;
    const char* info;
    uint8_t printer_flag;
    const char* opened;
    bool warned;
    uint8_t not_default;
  } cases[] = {
      {"Alpha", "", 1, "Alpha", false, 1},
      {"Alpha", "Beta", 0, "Alpha", false, 0},
      {"", "Alpha", 1, "Alpha", false, 0},
      {"", "Missing", 0, "Beta", false, 0},     // the information's printer fails silently
      {"Missing", "Alpha", 1, "Beta", true, 0}, // the named printer fails: the default, with a warning
      {"", "", 0, "Beta", false, 0},
  };
  for (const Case& c : cases) {
    std::ofstream(dir_.file("events"), std::ios::trunc).close();
    settings().chosen_printer = c.chosen;
    std::snprintf(settings().info_printer, sizeof settings().info_printer, "%s", c.info);
    settings().printer_flag = c.printer_flag;
    settings().draw_mode = 1;
    WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
    ASSERT_NE(dev, nullptr) << c.chosen << "/" << c.info << " " << error_status();
    EXPECT_STREQ(dev->printer_name, c.opened) << c.chosen << "/" << c.info;
    EXPECT_EQ(dev->not_default_printer, c.not_default) << c.chosen << "/" << c.info;
    EXPECT_EQ(testing_support::read_file(dir_.file("events")).find(kWarning) != std::string::npos, c.warned)
        << c.chosen << "/" << c.info;
    EXPECT_EQ(error_status(), "00");
    EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
    expect_nothing_left();
  }
}

TEST_F(PrinterOpen, NoPrinterFailsWithC4UnlessAPreviewIsAsked) {
  // Without a default printer: the named printer missing, or nothing named.
  destinations(false);
  struct Case {
    const char* chosen;
    uint8_t no_default;
    uint8_t pre_mode;
    bool opens;
    const char* status;
    uint16_t detail;
  } cases[] = {
      {"Missing", 1, 0, false, "C4", 0x0210}, {"Missing", 1, 3, false, "C4", 0x0210},
      // The print system has no default: its error is classified first.
      {"", 0, 0, false, "18", 0x5210},        {"", 0, 3, false, "18", 0x5210},
      {"", 0, 1, true, "00", 0},              {"Missing", 1, 2, true, "00", 0},
  };
  for (const Case& c : cases) {
    Zqccm_ErrInit(&ctx_);
    ctx_.log = session_->log;
    settings() = {};
    settings().chosen_printer = c.chosen;
    settings().no_default_printer = c.no_default;
    settings().pre_mode = c.pre_mode;
    settings().draw_mode = 1;
    WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
    if (!c.opens) {
      EXPECT_EQ(dev, nullptr) << c.chosen << " " << int(c.pre_mode);
      EXPECT_EQ(error_status(), c.status) << c.chosen << " " << int(c.pre_mode);
      EXPECT_EQ(error_detail(), c.detail) << int(c.pre_mode);
      expect_nothing_left();
      continue;
    }
    ASSERT_NE(dev, nullptr) << c.chosen << " " << int(c.pre_mode) << " " << error_status();
    EXPECT_EQ(error_status(), "00");
    // The screen stands in for the printer.
    EXPECT_EQ(settings().display_out & 1, 1);
    EXPECT_GT(ditbl_->prinf->x_resolution, 0);
    EXPECT_EQ(dev->printer, nullptr);
    EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
    expect_nothing_left();
  }
}

TEST_F(PrinterOpen, ResolutionColourAndSidesAreWhatThePrinterSays) {
  for (const char* name : {"Alpha", "Beta"}) {
    const IppPrinterAnswer ipp = ipp_answer(printers_->uri(name));
    ASSERT_GT(ipp.dpi, 0) << name;
    settings() = {};
    settings().chosen_printer = name;
    settings().draw_mode = 1;
    WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
    ASSERT_NE(dev, nullptr) << name << " " << error_status();
    EXPECT_EQ(ditbl_->prinf->x_resolution, ipp.dpi) << name;
    EXPECT_EQ(ditbl_->prinf->y_resolution, ipp.dpi) << name;
    EXPECT_EQ(ditbl_->prinf->printer.colour, ipp.colour == "color" ? 1 : 0) << name;
    EXPECT_EQ(ditbl_->prinf->printer.duplex, 1) << name;
    // What GDI draws of the command stream's attributes; colours by the
    // printer's colour; identifications only through the IMD library.
    using namespace formengine;
    const uint32_t drawn = kFeatureGraphic | kFeatureEmphasis | kFeatureFontKind | kFeatureOcrFont | kFeatureStyle |
                           kFeatureRotation | kFeatureDecoration | kFeatureBarcode | kFeatureAreaBarcode | kFeatureDuplex;
    EXPECT_EQ(ditbl_->prinf->features, drawn | (ipp.colour == "color" ? kFeatureColour : 0)) << name;
    EXPECT_EQ(ditbl_->device.line_flag, 1) << name;
    EXPECT_EQ(settings().duplex_state, ipp.sides == "one-sided" ? 1 : 2) << name << " " << ipp.sides;
    EXPECT_EQ(settings().copies, -1);
    // The settings record in use and its two copies, of the driver's size.
    ASSERT_NE(dev->devmode.record, nullptr);
    EXPECT_EQ(dev->devmode_size, sizeof(printplatform::DevMode));
    EXPECT_STREQ(dev->devmode.record->device_name, name);
    EXPECT_NE(dev->copies[0].record, nullptr);
    EXPECT_NE(dev->copies[1].record, nullptr);
    EXPECT_EQ(dev->devmode_fields, dev->devmode.record->fields);
    // The shading brushes and the printer's context.
    for (int i = 0; i < formengine::kShadingBrushes; ++i) EXPECT_NE(dev->brushes[i].brush, nullptr) << i;
    EXPECT_NE(dev->printer_dc, nullptr);
    EXPECT_EQ(dev->draw_dc, dev->printer_dc);
    EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
    expect_nothing_left();
  }
  // The session's colour choice wins over the printer's.
  settings() = {};
  settings().chosen_printer = "Alpha";
  settings().color_mode = 2;
  WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
  ASSERT_NE(dev, nullptr);
  EXPECT_EQ(ditbl_->prinf->printer.colour, 0);
  // Any draw mode but 1 records the first page in a metafile.
  EXPECT_NE(dev->draw_dc, dev->printer_dc);
  EXPECT_TRUE(dev->dev_flags & formengine::kDevPageMetafile);
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
  expect_nothing_left();
}

TEST_F(PrinterOpen, AZeroResolutionFailsWithStatus10) {
  // Both resolution queries answer 0 with an error no class covers (the
  // raster query before them is not one the layer answers anyway).
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "exapi:ExApi_GetDeviceCaps=3/1");
  settings().chosen_printer = "Alpha";
  settings().draw_mode = 1;
  EXPECT_EQ(zqfop_open(&ctx_, ditbl_), nullptr);
  EXPECT_EQ(error_status(), "10");
  EXPECT_EQ(error_detail(), 0x021D);
  expect_nothing_left();
}

TEST_F(PrinterOpen, ContinuousFormsFromTheDriversSection) {
  settings().chosen_printer = "Alpha";
  settings().draw_mode = 1;
  const IppPrinterAnswer ipp = ipp_answer(printers_->uri("Alpha"));
  struct Case {
    const char* file;   // null: no file
    uint8_t continuous;
  } cases[] = {
      {"RENCHOU=YES\n", 1}, {"RENCHOU=yes\n", 1}, {"RENCHOU=Yes\n", 1}, {"RENCHOU=NO\n", 0},
      {"RENCHOU=YESS\n", 0}, {"OTHER=YES\n", 0},   {nullptr, 0},
      {"\x01\xff[broken\nRENCHOU", 0},   // a damaged file
  };
  for (const Case& c : cases) {
    std::remove(dir_.file("contformcfg.INI").c_str());
    WinDevtbl* probe = nullptr;
    if (c.file != nullptr) {
      // The section is the driver's name: the destination's make and model.
      probe = zqfop_open(&ctx_, ditbl_);
      ASSERT_NE(probe, nullptr);
      const std::string driver = probe->driver_name;
      zqfcl_wincls(&ctx_, ditbl_, probe);
      std::ofstream(dir_.file("contformcfg.INI"))
          << (std::string(c.file).find('[') == std::string::npos ? "[" + driver + "]\n" : "") << c.file;
    }
    WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
    ASSERT_NE(dev, nullptr) << (c.file ? c.file : "none");
    EXPECT_EQ(ditbl_->prinf->printer.continuous_form, c.continuous) << (c.file ? c.file : "none");
    zqfcl_wincls(&ctx_, ditbl_, dev);
  }
  expect_nothing_left();
  (void)ipp;
}

// The close ends a started document, or aborts it once for a cancelled
// session; the jobs as ipptool's Get-Jobs lists them.
TEST_F(PrinterOpen, CloseEndsOrAbandonsTheDocument) {
  std::filesystem::create_directory(dir_.file("spool"));
  testing_support::ScopedEnv spool("COBPLAT_SPOOL_FOLDER", dir_.file("spool").c_str());
  testing_support::ScopedEnv cups("COBPLAT_PRINT_JOBS", "CUPS");
  struct Case {
    const char* job;
    uint8_t draw_mode;
    bool session_cancelled;
    bool progress_dialog;   // the printing-in-progress dialog with Cancel
    bool user_cancel;       // Cancel pressed in it
    bool ended;
  } cases[] = {
      {"plain-end", 1, false, false, false, true},
      {"session-cancel", 1, true, false, false, false},
      {"dialog-end", 1, false, true, false, true},
      {"dialog-cancel", 1, false, true, true, false},
      // Pages recorded first: the close does not end the document itself.
      {"recorded-page", 2, false, false, false, false},
  };
  const uint32_t flags = ditbl_->flags;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    settings() = {};
    settings().chosen_printer = "Gamma";
    settings().draw_mode = c.draw_mode;
    ditbl_->flags = flags;
    WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
    ASSERT_NE(dev, nullptr);
    // The page layer's document start.
    printplatform::DocInfoA info{};
    info.size = sizeof info;
    info.document_name = c.job;
    uint32_t error = 0;
    ASSERT_GT(ExApi_StartDoc(dev->printer_dc, &info, &error), 0) << error;
    ASSERT_GT(ExApi_StartPage(dev->printer_dc, &error), 0);
    dev->dev_flags |= formengine::kDevDocumentStarted | formengine::kDevPageStarted;
    if (c.ended || c.draw_mode != 1) {
      // The page layer ends its pages; the close ends the document.
      ASSERT_GT(ExApi_EndPage(dev->printer_dc, &error), 0);
      dev->dev_flags &= ~formengine::kDevPageStarted;
    }
    if (c.session_cancelled) ditbl_->flags |= formengine::kOptionSessionCancelled;
    if (c.progress_dialog) ditbl_->flags |= formengine::kOptionAbortDialog;
    dev->user_cancel = c.user_cancel ? 1 : 0;
    EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
    EXPECT_EQ(error_status(), "00") << ctx_.primary.value;
    // A job not ended is dropped with its spool file.
    if (!c.ended) {
      EXPECT_TRUE(std::filesystem::is_empty(dir_.file("spool")));
    }
    expect_nothing_left();
  }
  ditbl_->flags = flags;
  // The ended jobs complete, the others never do: cancelled or aborted,
  // they are listed among the ended ones too, so each job's own state is
  // read. The printer takes its time on a loaded machine: waited for, at
  // most a minute.
  auto state_of = [](const std::string& report, const char* job) {
    const size_t at = report.find(std::string("= ") + job + "\n");
    if (at == std::string::npos) return std::string();
    static const std::string kState = "job-state (enum) = ";
    const size_t state = report.find(kState, at);
    if (state == std::string::npos) return std::string();
    const size_t from = state + kState.size();
    return report.substr(from, report.find('\n', from) - from);
  };
  std::string completed;
  for (int tries = 0; tries < 600; ++tries) {
    completed = gamma_jobs("completed");
    if (state_of(completed, "plain-end") == "completed" && state_of(completed, "dialog-end") == "completed") break;
    usleep(100000);
  }
  const std::string all = gamma_jobs("all");
  for (const Case& c : cases) {
    const std::string state = state_of(all, c.job);
    if (c.ended) {
      EXPECT_EQ(state, "completed") << c.job << all;
    } else if (!state.empty()) {
      // A job the print system was told of is cancelled or aborted.
      EXPECT_TRUE(state == "canceled" || state == "aborted") << c.job << all;
    }
  }
}

TEST_F(PrinterOpen, CodeLibrariesByRecordCodeType) {
  settings().chosen_printer = "Alpha";
  settings().draw_mode = 1;
  struct Case {
    uint8_t code_type;
    bool iconv;
    bool charinfo;
    int handles;
  } cases[] = {{16, false, false, 0}, {1, false, false, 0}, {2, true, false, 3}, {7, true, false, 1}};
  for (const Case& c : cases) {
    session_->code_type = c.code_type;
    WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
    ASSERT_NE(dev, nullptr) << int(c.code_type) << " " << error_status() << " " << ctx_.primary.text;
    EXPECT_EQ(dev->iconv_library != nullptr, c.iconv) << int(c.code_type);
    EXPECT_EQ(dev->charinfo_library != nullptr, c.charinfo) << int(c.code_type);
    int handles = 0;
    for (void* handle : dev->iconv_handles) handles += handle != nullptr ? 1 : 0;
    EXPECT_EQ(handles, c.handles) << int(c.code_type);
    // No host-code library for these types: the option says so.
    EXPECT_TRUE(ditbl_->flags & formengine::kOptionNoEbcdicLibrary);
    EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
    expect_nothing_left();
  }
}

}  // namespace
}  // namespace engine_testing

namespace engine_testing {
namespace {

// The settings-record extension library runs on the record in use when it
// is a bare name of the installation's libraries; a path, or a name that a
// printer information read from a URL chose, is never loaded.
TEST_F(PrinterOpen, ExtensionLibrariesByBareNameOnly) {
  // The very library, named by its path.
  const std::string by_path = platform::os::module_folder(reinterpret_cast<const void*>(&zqfop_open)) +
                              "libdevmode_extra.so";
  ASSERT_TRUE(std::filesystem::exists(by_path)) << by_path;
  struct Case {
    const char* library;
    uint8_t from_url;
    bool exit_library;
    bool applied;
  } cases[] = {
      {"devmode_extra", 0, false, true},
      {"devmode_extra", 0, true, true},
      {"devmode_extra", 1, false, false},
      {"devmode_extra", 1, true, false},
      {"./libdevmode_extra.so", 0, false, false},
      {by_path.c_str(), 0, true, false},
      {by_path.c_str(), 0, false, false},
      {"..\\devmode_extra", 0, false, false},
      {"missing_library", 0, false, false},
  };
  for (const Case& c : cases) {
    Zqccm_ErrInit(&ctx_);
    ctx_.log = session_->log;
    settings() = {};
    settings().chosen_printer = "Alpha";
    settings().draw_mode = 1;
    char* name = c.exit_library ? settings().exit_devmode_lib : settings().ext_devmode_lib;
    std::snprintf(name, formengine::kLibraryName, "%s", c.library);
    std::snprintf(c.exit_library ? settings().exit_devmode_arg : settings().ext_devmode_arg, formengine::kLibraryName,
                  "7");
    (c.exit_library ? settings().exit_devmode_from_url : settings().ext_devmode_from_url) = c.from_url;
    WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
    ASSERT_NE(dev, nullptr) << c.library;
    EXPECT_EQ(error_status(), "00") << c.library;   // a library that cannot be had only leaves a trace
    EXPECT_EQ(dev->devmode.record->orientation == 2 && dev->devmode.record->copies == 7, c.applied) << c.library;
    EXPECT_EQ((c.exit_library ? dev->exit_library : dev->ext_library) != nullptr, c.applied) << c.library;
    EXPECT_EQ(name[0] != '\0', c.applied) << c.library;   // a refused name is forgotten
    EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
    expect_nothing_left();
  }
}

// Names no printer has: the default printer takes over.
TEST_F(PrinterOpen, NamesNoPrinterHas) {
  const std::string long_name(4096, 'P');
  for (const char* name : {"\xff\xfe\x80", long_name.c_str(), "Al\npha"}) {
    settings() = {};
    settings().chosen_printer = name;
    settings().draw_mode = 1;
    WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
    ASSERT_NE(dev, nullptr) << error_status();
    EXPECT_STREQ(dev->printer_name, "Beta");
    EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
  }
  expect_nothing_left();
}

// The device dispatch opens and closes this device through its family.
TEST_F(PrinterOpen, TheDispatchReachesTheDevice) {
  ditbl_->device.printer_family = &formengine::printer_family();
  settings().chosen_printer = "Alpha";
  settings().draw_mode = 1;
  void* work = nullptr;
  ASSERT_EQ(zqfop000_open(&ctx_, ditbl_, &work), 0) << error_status();
  ASSERT_NE(work, nullptr);
  auto* dev = static_cast<WinDevtbl*>(work);
  EXPECT_STREQ(dev->eye_catcher, "DEVTBL");
  EXPECT_STREQ(dev->ovlctl->eye_catcher, "OVLCTL");
  EXPECT_STREQ(dev->fonttbl->eye_catcher, "FONTTBL");
  EXPECT_EQ(dev->page_state[0], -1);
  EXPECT_EQ(dev->ank_widths, 1);
  // Positions and the paper size query.
  dev->origin_x = 100;
  formengine::DeviceArgs args;
  args.value = 40;
  EXPECT_EQ(formengine::printer_family().run(&ctx_, ditbl_, work, formengine::DeviceRoutine::zqfwr_hpa, args), 0);
  EXPECT_EQ(dev->current_x, 140);
  EXPECT_EQ(formengine::printer_family().run(&ctx_, ditbl_, work, formengine::DeviceRoutine::zqfwr_cr, {}), 0);
  EXPECT_EQ(dev->current_x, 100);
  formengine::PaperSizeQuery query{"iso_a4_210x297mm", 0, 0};
  EXPECT_NE(Zqcdv_PaperSize(&ctx_, ditbl_, work, &query), 0);
  EXPECT_EQ(query.width, 59527);
  EXPECT_EQ(zqfcl000_close(&ctx_, ditbl_, work), 0);
  ditbl_->device.printer_family = nullptr;
  expect_nothing_left();
}

}  // namespace
}  // namespace engine_testing

namespace engine_testing {
namespace {

// With the session's "PRT" timing switch each printer call leaves a
// timing line under its name.
TEST_F(PrinterOpen, TimingLinesOfThePrinterCalls) {
  const std::string root = dir_.file("logs");
  std::filesystem::create_directories(root);
  const char* old_root = session_->log->log_root;
  session_->log->log_root = root.c_str();
  ditbl_->timing_prt = 1;
  settings().chosen_printer = "Alpha";
  settings().draw_mode = 1;
  WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
  ASSERT_NE(dev, nullptr) << error_status();
  // A page: the document's and the page's calls.
  EXPECT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0);
  EXPECT_EQ(zqfwr032_pgset(&ctx_, ditbl_, dev), 0);
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
  ditbl_->timing_prt = 0;
  std::string lines;
  for (const auto& entry : std::filesystem::directory_iterator(root + "/ZELDTIME"))
    lines += testing_support::read_file(entry.path().string());
  session_->log->log_root = old_root;
  for (const char* name : {"\nOpenPrinter,", "\nGetPrinter,", "\nDocumentProperties,", "\nDeviceCapabilities-1,",
                           "\nDeviceCapabilities-2,", "\nDeviceCapabilities-3,", "\nDeviceCapabilities-4,",
                           "\nDeviceCapabilities-5,", "\nDeviceCapabilities-7,", "\nDeviceCapabilities-8,",
                           "\nDeviceCapabilities-10,", "\nDeviceCapabilities-11,", "\nStartDoc,", "\nStartPage,",
                           "\nEndPage,", "\nEndDoc,"})
    EXPECT_NE(lines.find(name), std::string::npos) << name << lines;
  // Edition 1 counts its numbers itself: no query of the counted editions.
  EXPECT_EQ(lines.find("\nDeviceCapabilities-6,"), std::string::npos);
  EXPECT_EQ(lines.find("\nDeviceCapabilities-9,"), std::string::npos);
}

}  // namespace
}  // namespace engine_testing

namespace engine_testing {
namespace {

// A converter folder in the settings store chooses the converter
// product's iconv library, which is still found by its library name: the
// folder, however it is set, is never where a library is loaded from.
TEST_F(PrinterOpen, TheConverterFolderChoosesTheLibraryNotItsPlace) {
  testing_support::TempDir store;
  testing_support::ScopedEnv machine("COBPLAT_REGISTRY_MACHINE", store.path().c_str());
  // A folder holding a file of the library's name that is no library.
  std::ofstream(dir_.file("libvantoriconv.so")) << "not a library";
  platform::os::RegistryKey key;
  ASSERT_EQ(platform::os::create_key(platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine),
                                     "SOFTWARE\\Karnell\\VANTOR\\Vantor", platform::os::KeyAccess::kReadWrite, key,
                                     nullptr),
            platform::os::RegistryResult::kSuccess);
  const std::string folder = dir_.path().string() + "/";
  ASSERT_EQ(platform::os::set_value(key, "insdir", 1, std::string_view(folder.c_str(), folder.size() + 1)),
            platform::os::RegistryResult::kSuccess);
  settings().chosen_printer = "Alpha";
  settings().draw_mode = 1;
  session_->code_type = 7;
  WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
  ASSERT_NE(dev, nullptr) << error_status();
  EXPECT_TRUE(dev->dev_flags & formengine::kDevInstalledIconv);
  ASSERT_NE(dev->iconv_library, nullptr);
  EXPECT_NE(dev->iconv_handles[0], nullptr);
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
  expect_nothing_left();
}

// With the print-information log on, the open describes the printer it
// chose and the settings record in use.
TEST_F(PrinterOpen, PrinterSectionsOfTheOpenedPrinter) {
  const std::string root = dir_.file("logs");
  std::filesystem::create_directories(root);
  const char* old_root = session_->log->log_root;
  const uint32_t old_flags = session_->log->flags;
  session_->log->log_root = root.c_str();
  session_->log->flags |= 0x02;
  settings().chosen_printer = "Alpha";
  WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
  ASSERT_NE(dev, nullptr) << error_status();
  const std::string path = session_->log->paths[kLogPrintMethod - 1];
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
  int32_t error = 0;
  ZqLog_FileFClose(session_->log, kLogPrintMethod, &error);
  const std::string text = path.empty() ? "" : testing_support::read_file(path);
  session_->log->flags = old_flags;
  session_->log->log_root = old_root;
  EXPECT_NE(text.find("\"Alpha\"\t\""), std::string::npos) << text;
  EXPECT_NE(text.find("[DEVMODE struct Infomation]"), std::string::npos) << text;
  EXPECT_NE(text.find("\"iso_a4_210x297mm\"\t9\t2970\t2100\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nMAP_A4\t9\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace engine_testing
