// A job through printapi into a PDF: the invoice form (a heading group,
// details advancing line by line, a total) and a picture form written by
// formdefs' write entry, records written by the application's entries,
// the pages and words read back with poppler.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "forms/engine/form_model/tests/form_file_builder.h"
#include "forms/engine/printapi/printapi.h"
#include "forms/engine/records/print_tests/write_names.h"
#include "testing/local_processes.h"
#include "testing/pdf_words.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"

namespace print_testing {

namespace fs = std::filesystem;
using form_model_testing::FormFileBuilder;

// Each test gets its own temporary directory, environment and control record, and SetUp writes two
// forms there. A test passes info()'s path to ZelpOpen, sends records through write() and closes
// the job before words() reads the PDF. ZelpOpen, write() and ZelpClose share ctl_, so status()
// tells of the latest call alone.
class PrintJob : public ::testing::Test {
 protected:
  void SetUp() override {
    // Being static, the library is loaded once per process and stays loaded for later tests;
    // RTLD_NOW makes an unresolved function fail here and not in mid-job.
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
    // The numbers in fields are positions in the order of the field() calls above: 1 is ITEM, 2 is
    // AMOUNT.
    f.group({.name = "DETAIL", .record = true, .flags = 1, .spacing = 1, .height = 1, .fields = {1, 2}});
    f.group({.name = "TOTAL", .record = true, .flags = 1, .spacing = 1, .height = 1, .fields = {3}});
    ASSERT_GE(f.write(dir_.file("forms/INVOICE.pmd")), 0);
    // A picture form: LOGO's picture named by the record's 40 bytes.
    FormFileBuilder pictures(0x8C, true, 66, 136);
    pictures.drawing({.name = "LOGO", .type = 4, .line = 2, .column = 4, .height = 3, .width = 12, .flags = 1,
                      .record_offset = 0, .length = 40});
    ASSERT_GE(pictures.write(dir_.file("forms/PICTURES.pmd")), 0);
  }
  std::string info(const std::string& out, const std::string& more = "") {
    const std::string path = dir_.file(out + ".ini");
    // The settings in more follow the last newline, so each needs its own closing newline. A
    // second call with the same out replaces the file.
    std::ofstream(path) << "STREAM PDF\nSTREAMENV " << dir_.file("stream.env") << "\nSTREAMFILE " << dir_.file(out)
                        << "\nMEDCNT 4\nMEDDIR " << dir_.file("forms") << "\nMEDSUF pmd\n" << more;
    return path;
  }
  int32_t write(intptr_t job, const char* access, const char* record, const char* word, const std::string& data,
                const char* form = "INVOICE") {
    // The record length is the size of data, so callers pad with blanks where a later field or a
    // fixed length counts on it.
    set_write_names(ctl_, access, record, form, word, static_cast<uint32_t>(data.size()));
    // ZelpWrite gets a modifiable buffer, which the const argument cannot give.
    data_ = data;
    return ZelpWrite(job, &ctl_, data_.data());
  }
  std::string status() const {
    // The status is two characters at offset 80, taken by length and not up to a terminating null.
    return std::string(reinterpret_cast<const char*>(forms::control_field(const_cast<forms::ZelpCtlRec&>(ctl_), 80)), 2);
  }
  // Error output is merged in, so a failing tool's message shows up in the text that the tests
  // print.
  static std::string run(const std::string& command) { return testing_support::command_output(command + " 2>&1"); }
  std::string words(const std::string& out) const {
    // The page lines are kept beside the words because a word's page number has to come from them.
    return run("pdftotext -bbox '" + dir_.file(out) + "' - | grep -E '<word|<page'");
  }

  using Word = testing_support::PdfWord;
  static Word word(const std::string& lines, const std::string& text) { return testing_support::pdf_word(lines, text); }

  // Declared before work_ and events_, whose initializers use it; members are destroyed in
  // reverse, so the directory outlives both.
  testing_support::TempDir dir_;
  testing_support::ScopedEnv work_{"ZELDTMP", dir_.path().c_str()};
  testing_support::ScopedEnv events_{"COBPLAT_EVENTLOG_FILE", dir_.file("events").c_str()};
  testing_support::ScopedEnv country_{"COBPLAT_COUNTRY", "81"};
  testing_support::ScopedEnv codepage_{"COBPLAT_ANSI_CODEPAGE", "932"};
  forms::ZelpOpenBlk open_{};
  forms::ZelpCtlRec ctl_{};
  std::string data_;
};

}  // namespace print_testing
