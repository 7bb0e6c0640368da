// An invoice-like job through printapi into a PDF: a heading group, detail
// groups advancing line by line, a total after a page break; the pages and
// words read back with poppler.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "forms/engine/media/tests/form_file_builder.h"
#include "forms/engine/printapi/printapi.h"
#include "testing/local_processes.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"

namespace {

namespace fs = std::filesystem;
using media_testing::FormFileBuilder;

class PrintJob : public ::testing::Test {
 protected:
  void SetUp() override {
    static void* const formdefs = dlopen(testing_support::built("bin/libformdefs.so").c_str(), RTLD_NOW);
    ASSERT_NE(formdefs, nullptr);
    fs::create_directories(dir_.file("forms"));
    std::ofstream(dir_.file("stream.env")) << "";
    FormFileBuilder f(0x8C, true, 66, 136);
    f.field({.name = "TITLE", .type = 0x22, .line = 0, .column = 10, .width = 7, .length = 7})
        .field({.name = "ITEM", .type = 0x22, .line = 0, .column = 2, .width = 6, .length = 6})
        .field({.name = "AMOUNT", .type = 0x22, .line = 0, .column = 40, .width = 6, .length = 6, .record_offset = 6})
        .field({.name = "SUM", .type = 0x22, .line = 0, .column = 40, .width = 6, .length = 6});
    f.group({.name = "HEAD", .record = true, .start = 1, .height = 2, .fields = {0}});
    f.group({.name = "DETAIL", .record = true, .flags = 1, .spacing = 1, .height = 1, .fields = {1, 2}});
    f.group({.name = "TOTAL", .record = true, .flags = 1, .spacing = 1, .height = 1, .fields = {3}});
    ASSERT_GE(f.write(dir_.file("forms/INVOICE.pmd")), 0);
    // A picture form: LOGO's picture named by the record's 40 bytes.
    FormFileBuilder pictures(0x8C, true, 66, 136);
    pictures.drawing({.name = "LOGO", .type = 4, .line = 2, .column = 4, .height = 3, .width = 12, .flags = 1,
                      .record_offset = 0, .length = 40});
    ASSERT_GE(pictures.write(dir_.file("forms/PICTURES.pmd")), 0);
  }
  std::string info(const std::string& out) {
    const std::string path = dir_.file(out + ".ini");
    std::ofstream(path) << "STREAM PDF\nSTREAMENV " << dir_.file("stream.env") << "\nSTREAMFILE " << dir_.file(out)
                        << "\nMEDCNT 4\nMEDDIR " << dir_.file("forms") << "\nMEDSUF pmd\n";
    return path;
  }
  int32_t write(intptr_t job, const char* access, const char* record, const char* word, const std::string& data,
                const char* form = "INVOICE") {
    auto put = [&](size_t at, const char* text, size_t width) {
      std::string padded(text);
      padded.resize(width, ' ');
      std::memcpy(forms::control_field(ctl_, at), padded.data(), width);
    };
    put(0, access, 2);
    put(2, record, 8);
    put(10, form, 8);
    put(18, word, 4);
    const uint32_t length = static_cast<uint32_t>(data.size());
    std::memcpy(forms::control_field(ctl_, 92), &length, 4);
    data_ = data;
    return ZelpWrite(job, &ctl_, data_.data());
  }
  std::string status() const {
    return std::string(reinterpret_cast<const char*>(forms::control_field(const_cast<forms::ZelpCtlRec&>(ctl_), 80)), 2);
  }
  static std::string run(const std::string& command) { return testing_support::command_output(command + " 2>&1"); }
  std::string words(const std::string& out) const {
    return run("pdftotext -bbox '" + dir_.file(out) + "' - | grep -E '<word|<page'");
  }

  struct Word {
    int page = 0;
    double x = 0, y = 0;
  };
  // The page and top left (points) of the first word that reads `text`.
  static Word word(const std::string& lines, const std::string& text) {
    Word w;
    int page = 0;
    for (size_t at = 0; (at = lines.find('<', at)) != std::string::npos; ++at) {
      if (lines.compare(at, 6, "<page ") == 0) ++page;
      const size_t end = lines.find('>', at);
      if (lines.compare(at, 6, "<word ") != 0 || lines.compare(end + 1, text.size() + 1, text + "<") != 0) continue;
      w.page = page;
      w.x = std::stod(lines.substr(lines.find("xMin=\"", at) + 6));
      w.y = std::stod(lines.substr(lines.find("yMin=\"", at) + 6));
      return w;
    }
    return w;
  }

  testing_support::TempDir dir_;
  testing_support::ScopedEnv work_{"ZELDTMP", dir_.path().c_str()};
  testing_support::ScopedEnv events_{"COBPLAT_EVENTLOG_FILE", dir_.file("events").c_str()};
  testing_support::ScopedEnv country_{"COBPLAT_COUNTRY", "81"};
  testing_support::ScopedEnv codepage_{"COBPLAT_ANSI_CODEPAGE", "932"};
  forms::ZelpOpenBlk open_{};
  forms::ZelpCtlRec ctl_{};
  std::string data_;
};

TEST_F(PrintJob, InvoicePages) {
  const intptr_t job = ZelpOpen(&open_, &ctl_, info("first.pdf").c_str(), nullptr);
  ASSERT_NE(job, -1) << status();
  ASSERT_EQ(write(job, "  ", "HEAD", "    ", "INVOICE"), 0) << status();
  ASSERT_EQ(write(job, "PW", "DETAIL", "P005", "APPLE 120"), 0) << status();
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(write(job, "PW", "DETAIL", "A001", "PEAR" + std::to_string(i) + " " + std::to_string(10 + i)), 0)
        << status();
  ASSERT_EQ(write(job, "PW", "TOTAL", "APAG", "163"), 0) << status();
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  const std::string first = words("first.pdf");
  EXPECT_NE(run("pdfinfo '" + dir_.file("first.pdf") + "'").find("Pages:           2"), std::string::npos);
  // Each detail a line below the last, from line 5 (from 0: 4).
  struct Placed { const char* text; int page; int32_t line; int32_t column; };
  for (const Placed& p : std::initializer_list<Placed>{{"INVOICE", 1, 1, 10}, {"APPLE", 1, 4, 2}, {"120", 1, 4, 40},
                                                       {"PEAR0", 1, 5, 2}, {"10", 1, 5, 40}, {"PEAR2", 1, 7, 2},
                                                       {"12", 1, 7, 40}, {"163", 2, 0, 40}}) {
    const Word w = word(first, p.text);
    EXPECT_EQ(w.page, p.page) << p.text;
    EXPECT_EQ(static_cast<int32_t>((w.y * 100 - 1417 + 1) / 1200), p.line) << p.text;
    EXPECT_NEAR(w.x * 100 - 1417, p.column * 720 + (720 - 525) / 2.0, 1) << p.text;
  }
}

TEST_F(PrintJob, PicturesNamedByTheRecord) {
  // A 2 by 2 black picture: a 24-bit BMP of 70 bytes.
  std::string bmp = "BM";
  auto put32 = [&bmp](uint32_t v) { for (int i = 0; i < 4; ++i) bmp.push_back(static_cast<char>(v >> (8 * i))); };
  put32(70), put32(0), put32(54), put32(40), put32(2), put32(2);
  bmp += std::string("\x01\x00\x18\x00", 4);
  put32(0), put32(16), put32(2835), put32(2835), put32(0), put32(0);
  bmp += std::string(16, '\0');
  const std::string picture = dir_.file("logo.bmp");
  std::ofstream(picture, std::ios::binary) << bmp;
  const intptr_t job = ZelpOpen(&open_, &ctl_, info("pictures.pdf").c_str(), nullptr);
  ASSERT_NE(job, -1) << status();
  std::string named = picture;
  named.resize(40, ' ');
  ASSERT_EQ(write(job, "  ", "LOGO", "    ", named, "PICTURES"), 0) << status();
  // A blank name draws nothing and is no error.
  ASSERT_EQ(write(job, "  ", "LOGO", "    ", std::string(40, ' '), "PICTURES"), 0) << status();
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  const std::string list = run("pdfimages -list '" + dir_.file("pictures.pdf") + "'");
  // One row after the two heading lines: a 2 by 2 image on page 1.
  size_t rows = 0;
  std::istringstream lines(list);
  for (std::string line; std::getline(lines, line);) rows += line.find(" image ") != std::string::npos;
  EXPECT_EQ(rows, 1u) << list;
  EXPECT_NE(list.find("   1     0 image       2     2"), std::string::npos) << list;
}

}  // namespace
