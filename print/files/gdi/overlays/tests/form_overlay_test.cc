// Form overlays of GDI print files: programs write lines to a printer file
// that names an overlay, against the overlay plug-ins (the stand-in of
// letter G drawing with the GDI plug-in's pass, the printer-command
// plug-in of letter F, the stand-in of L answering the overlay call) and
// the overlay print library stand-in. The printer commands the
// plug-in route sends are read back from the job's pass-through side file.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <utility>

#include "forms/overlay/tests/overlay_fixture.h"
#include "print/files/control/tests/control_record_samples.h"
#include "platform/os/settings/registry.h"
#include "platform/print/print_job.h"
#include "print/files/gdi/overlays/form_overlay.h"
#include "print/files/gdi/tests/gdi_write_fixture.h"
#include "testing/pass_through_records.h"
#include "testing/read_file.h"

namespace gdi_testing {
namespace {

using testing_support::ScopedEnv;

// One pass-through escape as the side file keeps it: the page and the input
// (its 16-bit length word and the bytes behind it).
struct Escape {
  uint32_t page;
  std::string input;
  std::string data() const { return input.substr(2); }
};

std::vector<Escape> escapes_of(const std::string& path) {
  std::vector<Escape> out;
  for (testing_support::PassThroughRecord& r : testing_support::pass_through_records(path))
    out.push_back({r.page, std::move(r.bytes)});
  return out;
}

// A stand-in library held by the test, so that its record outlives the
// plug-in's unloading at CLOSE.
class StandIn {
 public:
  explicit StandIn(const char* name, const char* record = "BackdropPluginRecord",
                   const char* reset = "BackdropPluginReset")
      : module_(platform::os::load_installed_library(name, nullptr, nullptr)) {
    if (module_ == nullptr) return;
    record_ = platform::os::find_entry<const char* (*)()>(module_, record);
    platform::os::find_entry<void (*)()>(module_, reset)();
  }
  ~StandIn() {
    if (module_ != nullptr) platform::os::free_library(module_);
  }
  std::string record() const { return record_ != nullptr ? record_() : ""; }
  size_t count(const std::string& call) const {
    std::string r = record();
    size_t n = 0;
    for (size_t at = r.find(call); at != std::string::npos; at = r.find(call, at + 1)) ++n;
    return n;
  }

 private:
  void* module_;
  const char* (*record_)() = nullptr;
};

// The overlay every test prints: a frame 1/10 inch wide whose left side runs
// 1 inch from the left of the printable area, from 1 to 9 inches down.
overlay_fixture::Picture frame_overlay() {
  using overlay_fixture::words;
  overlay_fixture::Picture p;
  p.picture = overlay_fixture::concat({words({0x5382, 144}), words({0x4168, 1440, uint16_t(-1440), 10080,
                                                                     uint16_t(-12960)}),
                                       overlay_fixture::end_picture()});
  return p;
}

// `count` lines an inch long, a dot apart at 240 dots per inch, from 1 inch
// in and down: about 24 bytes of printer commands each.
overlay_fixture::Picture ruled_overlay(int count) {
  using overlay_fixture::words;
  overlay_fixture::Picture p;
  p.picture = overlay_fixture::concat(
      {words({0x415C, 0, 12, 0, 1440, uint16_t(-1440), 2880, uint16_t(-1440), 1440, uint16_t(-1440 - 6 * (count - 1)), 0,
              uint16_t(count), 0, 5, 0}),
       overlay_fixture::end_picture()});
  return p;
}

class FormOverlayTest : public GdiWriteTest {
 protected:
  void SetUp() override {
    GdiWriteTest::SetUp();
    overlays_ = folder_.file("ovl");
    std::filesystem::create_directories(overlays_);
    registry_env_ = std::make_unique<ScopedEnv>("COBPLAT_REGISTRY_USER", folder_.file("registry").c_str());
    folder_env_ = std::make_unique<ScopedEnv>("FOVLDIR", overlays_.c_str());
    name_env_ = std::make_unique<ScopedEnv>("FOVLNAME", "ABCD");
    overlay_fixture::write_file(overlays_ + "/KOL5ABCD.OVD", overlay_fixture::picture_file(frame_overlay()));
  }

  // The PRINTER_MODE value of a printer.
  void printer_mode(const char* printer, const std::string& letter) {
    using namespace platform::os;
    RegistryKey key;
    ASSERT_EQ(create_key(registry_root(RegistryRoot::kCurrentUser), printfiles::kPrinterModeKey, KeyAccess::kReadWrite,
                         key, nullptr),
              RegistryResult::kSuccess);
    ASSERT_EQ(set_value(key, printer, kValueString, letter + std::string(1, '\0')), RegistryResult::kSuccess);
  }

  // A program printing `pages` pages of one line each on Alpha.
  void print_pages(int pages) {
    PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
    ASSERT_TRUE(open_on_alpha(file));
    for (int page = 1; page <= pages; ++page) {
      write(file, "PAGE " + std::to_string(page), kAfter | (page == 1 ? kLines : kPaperToChannel1), 1);
    }
    EXPECT_EQ(close({&file}), 0);
    side_file_ = document() + ".passthrough";
  }

  std::string overlays_;
  std::string side_file_;
  std::unique_ptr<ScopedEnv> registry_env_, folder_env_, name_env_;
};

// A page rendered in grey at 40 dpi: the first column dark over most of its
// height (the frame's side; text lines never are), or -1.
int frame_column(const std::string& pdf, int page) {
  std::string base = pdf + "-p" + std::to_string(page);
  command_output("pdftoppm -r 40 -gray -f " + std::to_string(page) + " -l " + std::to_string(page) +
                 " -singlefile '" + pdf + "' '" + base + "'");
  std::ifstream in(base + ".pgm", std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  in >> magic >> width >> height >> maximum;
  in.get();
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
  for (int x = 0; x < width; ++x) {
    int dark = 0;
    for (int y = 0; y < height; ++y) dark += pixels[static_cast<size_t>(y * width + x)] < 128;
    if (dark > height * 6 / 10) return x;
  }
  return -1;
}

TEST_F(FormOverlayTest, WithoutALetterThePluginDrawsTheOverlayOnEveryPage) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  StandIn g("backdroG");
  print_pages(2);
  ASSERT_EQ(pdf_pages(document()), 2);
  // The overlay's own frame: its left side an inch into the printable area
  // (40 pixels at 40 dpi, behind the sheet's margin).
  for (int page : {1, 2}) {
    int column = frame_column(document(), page);
    EXPECT_GE(column, 40) << page;
    EXPECT_LE(column, 56) << page;
  }
  // The plug-in draws on the pages: the document is cairo's.
  EXPECT_NE(testing_support::read_file(document()).find("(cairo "), std::string::npos);
  EXPECT_EQ(g.count("p_foprintgdi("), 2u);
  // Raised with the lines of the 11-inch page, which is laid from the
  // Letter sheet's top edge: a quarter inch at the printer's 600 dpi, on the
  // first page (started before the page model) as on the next.
  EXPECT_EQ(g.count("KOL5ABCD.OVD,0,-150);"), 2u) << g.record();
  EXPECT_EQ(g.count("p_fogetreadsize(" + overlays_ + "\\KOL5ABCD.OVD)"), 2u) << g.record();
  EXPECT_TRUE(status_reports().empty());
}

// Letter F: the printer-command plug-in converts the overlay. The job's
// pass-through record holds, in order, the pattern definitions, the
// overlay start, the converted overlay (an area of more than 32,765 bytes
// in two pieces), the overlay end and the overlay call; at CLOSE the
// register end and the clear. The resolution command is not sent: the
// conversion takes the resolution from the printer.
TEST_F(FormOverlayTest, LetterFSendsTheConvertedOverlayInPieces) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  printer_mode("Alpha", "F");
  overlay_fixture::write_file(overlays_ + "/KOL5ABCD.OVD", overlay_fixture::picture_file(ruled_overlay(1900)));
  print_pages(1);
  std::vector<Escape> sent = escapes_of(side_file_);
  ASSERT_EQ(sent.size(), 8u);
  for (const Escape& e : sent) {
    uint16_t length = 0;
    std::memcpy(&length, e.input.data(), 2);
    EXPECT_EQ(length + 2u, e.input.size()) << "each escape's length word";
    EXPECT_EQ(e.page, 1u);
  }
  EXPECT_EQ(sent[0].data().size(), 972u) << "the 26 pattern entries";
  EXPECT_EQ(sent[0].data().substr(0, 6), "\x1bQ30!p");
  EXPECT_EQ(sent[1].data(), "\x1bQ1;1!j");
  EXPECT_EQ(sent[2].data().size(), 32765u) << "the converted area: first piece";
  EXPECT_GT(sent[3].data().size(), 40000u - 32765u) << "and the rest";
  EXPECT_EQ(sent[4].data(), "\x1bQ0!j");
  EXPECT_EQ(sent[5].data(), "\x1bQ1;1!m");
  EXPECT_EQ(sent[6].data(), "\x1bQ0!l");
  EXPECT_EQ(sent[7].data(), "\x1bQ0!k");
  // The two pieces are one stream of commands: the pen, then the 1,900
  // lines at the overlay's 240 dots per inch, raised with the lines of the
  // 11-inch page (laid from the Letter sheet's top edge) by a quarter inch,
  // 150 dots of the printer's 600.
  std::string commands = sent[2].data() + sent[3].data();
  std::string path = folder_.file("commands.bin");
  std::ofstream(path, std::ios::binary) << commands;
  std::string script = testing_support::in_source("forms/overlay/tests/printer_commands.py");
  std::istringstream listed(command_output("/usr/bin/python3 '" + script + "' '" + path + "'"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(listed, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1u + 1900);
  EXPECT_EQ(lines[0], "Q s 1 1");
  EXPECT_EQ(lines[1], "Q x 1 241 91 481 91");
  EXPECT_EQ(lines.back(), "Q x 1 241 1990 481 1990");
}

// A control record naming the overlay again starts a new document: its
// first page receives the closing commands the earlier overlay left owing
// (the overlay end, then the clear) before the overlay itself; the ended
// document got none of them.
TEST_F(FormOverlayTest, ARestartSendsTheOwedClosingCommandsBeforeTheOverlay) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  printer_mode("Alpha", "F");
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
  ASSERT_TRUE(open_on_alpha(file));
  write(file, "FIRST", kAfter | kLines, 1);
  write(file, control_samples::overlay_list("ABCD"), kControl);
  EXPECT_TRUE(status_reports().empty());
  write(file, "SECOND", kAfter | kLines, 1);
  EXPECT_EQ(close({&file}), 0);
  std::map<std::string, std::vector<std::string>> sent;
  for (const std::string& pdf : spooled()) {
    std::vector<PdfWord> words = pdf_words(pdf);
    ASSERT_FALSE(words.empty());
    for (const Escape& e : escapes_of(pdf + ".passthrough")) sent[words[0].text].push_back(e.data().substr(0, 12));
  }
  ASSERT_EQ(sent.size(), 2u);
  const std::vector<std::string>& first = sent["FIRST"];
  EXPECT_EQ(std::count(first.begin(), first.end(), "\x1bQ0!k"), 0);
  const std::vector<std::string>& second = sent["SECOND"];
  ASSERT_GE(second.size(), 4u);
  EXPECT_EQ(second[0], "\x1bQ0!l");
  EXPECT_EQ(second[1], "\x1bQ0!k");
  EXPECT_EQ(second[2].substr(0, 6), "\x1bQ30!p") << "then the overlay of the new document";
  EXPECT_EQ(second.back(), "\x1bQ0!k") << "and at CLOSE the closing commands once more";
}

// A queue that takes raw jobs only is sent the printer commands themselves:
// the document the printer keeps holds the passed-through bytes in order,
// without their length words, and no PDF.
TEST_F(FormOverlayTest, ARawQueueIsSentThePrinterCommandsAsItsJob) {
  IppPrinters& printers = IppPrinters::get();
  if (!printers.available()) GTEST_SKIP() << "needs the test printers";
  NEED_PRINTERS("Dest Raw port=LPT2: device-uri=" + printers.uri("Raw") + "\n");
  ScopedEnv cups("COBPLAT_PRINT_JOBS", "CUPS");
  printer_mode("Raw", "F");
  overlay_fixture::write_file(overlays_ + "/KOL5ABCD.OVD", overlay_fixture::picture_file(ruled_overlay(1900)));
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Raw");
  file.compiled.description.maximum_record = 200;
  set_up(file);
  ASSERT_EQ(open_output(file), 0);
  write(file, "PAGE 1", kAfter | kLines, 1);
  ASSERT_TRUE(status_reports().empty()) << status_reports().front().result << " " << status_reports().front().detail;
  EXPECT_EQ(close({&file}), 0);
  std::string commands;
  for (const auto& entry : std::filesystem::directory_iterator(spool_)) {
    if (entry.path().extension() != ".passthrough") continue;
    for (const Escape& e : escapes_of(entry.path())) commands += e.data();
  }
  ASSERT_GT(commands.size(), 40000u);
  std::filesystem::path kept;
  for (const auto& entry : std::filesystem::directory_iterator(printers.spool("Raw"))) {
    if (kept.empty() || entry.last_write_time() > std::filesystem::last_write_time(kept)) kept = entry.path();
  }
  ASSERT_FALSE(kept.empty()) << "the printer keeps the job it was sent";
  std::ifstream in(kept, std::ios::binary);
  std::string job((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(job.size(), commands.size());
  EXPECT_TRUE(job == commands) << "the commands, in order";
  EXPECT_EQ(job.find("%PDF"), std::string::npos);
}

TEST_F(FormOverlayTest, LetterLOnlyCallsTheOverlayThePrinterHolds) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  printer_mode("Alpha", "L");
  StandIn l("backdroL");
  print_pages(1);
  std::vector<Escape> sent = escapes_of(side_file_);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].data(), "\x1b" "COVCM1,1,1\n");
  EXPECT_EQ(sent[1].data(), "\x1bOVCL,1\n");
  EXPECT_EQ(l.count("p_fosethatch("), 0u);
}

TEST_F(FormOverlayTest, OnlyCapitalLettersChooseAPlugin) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  printer_mode("Beta", "F");  // another printer's letter
  for (const char* letter : {"f", "/", ".", "G"}) {
    printer_mode("Alpha", letter);
    StandIn g("backdroG");
    print_pages(1);
    EXPECT_EQ(g.count("p_foprintgdi("), 1u) << letter;
    std::filesystem::remove_all(spool_);
  }
}

constexpr char kNulInName[] = {'A', '\0', 'B', ' '};

TEST_F(FormOverlayTest, OverlayFileNamesOfBothRoutes) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
  ASSERT_TRUE(open_on_alpha(file));
  using printfiles::OverlayRoute;
  struct Case {
    const char* folder;
    const char* type;
    const char* suffix;
    const char* name;
    const char* plugin;
    const char* library;
  };
  Case cases[] = {
      {"D:", nullptr, nullptr, "ABCD", "D:KOL5ABCD.OVD", "D:KOL5ABCD.OVD"},
      {"D:\\OVL\\", nullptr, nullptr, "AB  ", "D:\\OVL\\\\KOL5AB.OVD", "D:\\OVL\\\\KOL5AB.OVD"},
      {"D:", "none", nullptr, "ABCD", "D:ABCD.OVD", "D:noneABCD.OVD"},
      {"D:", "X1", "none", "ABCD", "D:X1ABCD", "D:X1ABCD"},
      {"D:", nullptr, "LONGER", "ABCD", "D:KOL5ABCD.LON", "D:KOL5ABCD.LONG"},
      {"D:", nullptr, nullptr, "A/B ", "", ""},
      {"D:", nullptr, nullptr, "..  ", "", ""},
      {"D:", nullptr, nullptr, "A\\B ", "", ""},
      {"D:", nullptr, nullptr, kNulInName, "", ""},
  };
  for (const Case& c : cases) {
    ScopedEnv folder("FOVLDIR", c.folder), type("FOVLTYPE", c.type), suffix("OVD_SUFFIX", c.suffix);
    std::memset(state(file)->overlay_suffix, 0, 4);
    std::string_view name(c.name, 4);
    EXPECT_EQ(printfiles::overlay_file_name(pcb_, state(file), OverlayRoute::kPlugin, name), c.plugin) << name;
    EXPECT_EQ(printfiles::overlay_file_name(pcb_, state(file), OverlayRoute::kLibrary, name), c.library) << name;
  }
  // The print information file's keys win on the plug-in route only.
  std::string info = information_file("print.inf", "[PrintInformation]\nFOVLDIR=E:\nFOVLTYPE=K9\n");
  std::memcpy(state(file)->print_info_file, info.data(), info.size());
  state(file)->print_info_file_length = static_cast<int32_t>(info.size());
  std::memset(state(file)->overlay_suffix, 0, 4);
  ScopedEnv folder("FOVLDIR", "D:");
  EXPECT_EQ(printfiles::overlay_file_name(pcb_, state(file), OverlayRoute::kPlugin, "ABCD"), "E:K9ABCD.OVD");
  EXPECT_EQ(printfiles::overlay_file_name(pcb_, state(file), OverlayRoute::kLibrary, "ABCD"), "D:KOL5ABCD.OVD");
  ScopedEnv too_long("FOVLDIR", std::string(1013, 'd').c_str());
  EXPECT_EQ(printfiles::overlay_file_name(pcb_, state(file), OverlayRoute::kPlugin, "ABCD"), "E:K9ABCD.OVD");
  state(file)->print_info_file_length = 0;
  EXPECT_EQ(printfiles::overlay_file_name(pcb_, state(file), OverlayRoute::kPlugin, "ABCD"), "");
  EXPECT_EQ(close({&file}), 0);
}

TEST_F(FormOverlayTest, FailuresOfTheOverlayEndTheWrite) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  std::string escaping_member = std::string("..\\ESC") + '\0' + '\0';
  overlay_fixture::write_file(overlays_ + "/KOL5GRPX.OVD", overlay_fixture::group_file({escaping_member}));
  overlay_fixture::Bytes damaged = overlay_fixture::picture_file();
  damaged[384 + 2] = 0;
  overlay_fixture::write_file(overlays_ + "/KOL5BAD.OVD", damaged);
  // An overlay holding a dot image, which the printer commands do not convert.
  overlay_fixture::Picture image;
  image.picture = overlay_fixture::concat({overlay_fixture::words({0x415F, 6, 4, 0, 0}), overlay_fixture::end_picture()});
  overlay_fixture::write_file(overlays_ + "/KOL5IMG.OVD", overlay_fixture::picture_file(image));
  struct Case {
    const char* name;
    const char* letter;
    int16_t result;
    const char* detail;
  };
  Case cases[] = {
      {"NONE", "G", 115, "FOVL      "},
      {"BAD", "G", 115, "FOVL      "},
      {"GRPX", "G", 115, "FOVL      "},
      {"IMG", "F", 4, "          "},
      {"ABCD", "Q", 4, "LOAD      "},
  };
  for (const Case& c : cases) {
    ScopedEnv name("FOVLNAME", c.name);
    printer_mode("Alpha", c.letter);
    status_reports().clear();
    PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
    ASSERT_TRUE(open_on_alpha(file));
    write(file, "LINE", kAfter | kLines, 1);
    ASSERT_EQ(status_reports().size(), 1u) << c.name;
    EXPECT_EQ(status_reports()[0].result, c.result) << c.name;
    if (c.result == 4 && std::string(c.detail) != "LOAD      ") {
      EXPECT_EQ(status_reports()[0].extra.substr(0, 5), "FDBK=") << c.name;
    } else {
      EXPECT_EQ(status_reports()[0].detail, c.detail) << c.name;
    }
    close({&file});
    std::filesystem::remove_all(spool_);
  }
}

TEST_F(FormOverlayTest, NoOverlayFolderMeansNoPlugin) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  ScopedEnv no_folder("FOVLDIR", nullptr);
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
  ASSERT_TRUE(open_on_alpha(file));
  write(file, "LINE", kAfter | kLines, 1);
  EXPECT_EQ(state(file)->overlay_plugin, nullptr);
  EXPECT_TRUE(status_reports().empty());
  EXPECT_EQ(close({&file}), 0);
}

TEST_F(FormOverlayTest, ControlRecordsDriveTheOverlayPrintLibrary) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  ScopedEnv folder("FOVLDIR", "D:");
  ScopedEnv spec("@ZEV_OverlayPrintSPEC", "PRINTMONITOR");
  StandIn library("overlayprintlib", "OverlayPrintLibRecord", "OverlayPrintLibReset");
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
  ASSERT_TRUE(open_on_alpha(file));
  auto i1 = [](const char* mode, const char* fovl, const char* pfrm, const char* side, const char* width) {
    std::string r(100, ' ');
    r.replace(0, 2, "I1");
    r.replace(2, 1, mode);
    r.replace(3, 4, fovl);
    r.replace(55, 2, pfrm);
    r.replace(64, 1, side);
    r.replace(71, 4, width);
    r.replace(75, 16, "0001000200030004");
    return r;
  };
  std::string s1 = "S1       EFGHIJKL";
  struct Case {
    std::string record;
    const char* calls;
  };
  Case cases[] = {
      {i1("0", "ABCD", "PZ", "B", "0100"), "Pr_SetOverlay(Alpha,D:KOL5ABCD.OVD,0,0);"},
      {i1("1", "ABCD", "PZ", "B", "0100"), "Pr_SetOverlay(Alpha,D:KOL5ABCD.OVD,5,10);Pr_SetScale(Alpha,4);"},
      {i1("1", "ABCD", "LP", "V", "0100"), "Pr_SetOverlay(Alpha,D:KOL5ABCD.OVD,15,20);Pr_SetScale(Alpha,1);"},
      {i1("1", "    ", "L ", "B", "9999"), "Pr_ClearOverlay(Alpha);Pr_ClearScale(Alpha);"},
      {i1("1", "    ", "XX", "B", "0100"), ""},
      {s1, "Pr_SetOverlay(Alpha,D:KOL5EFGH.OVD,0,0);"},
      {i1("0", "A/BC", "  ", " ", "    "), ""},
  };
  for (const Case& c : cases) {
    std::string before = library.record();
    int32_t answer = printfiles::apply_overlay_library(&area_, c.record, state(file), state(file)->devmode_saved);
    EXPECT_EQ(library.record().substr(before.size()), c.calls) << c.record.substr(0, 8);
    EXPECT_EQ(answer, std::string(c.record, 3, 4) == "A/BC" ? 97 : 0) << c.record.substr(0, 8);
  }
  ScopedEnv failing("OVERLAYPRINTLIB_FAIL", "Pr_SetScale");
  EXPECT_EQ(printfiles::apply_overlay_library(&area_, i1("1", "ABCD", "LZ", "B", "0100"), state(file),
                                              state(file)->devmode_saved),
            97);
  EXPECT_EQ(close({&file}), 0);
}

}  // namespace
}  // namespace gdi_testing
