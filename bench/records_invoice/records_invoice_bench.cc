// An invoice job through printapi into a PDF beside ReportLab drawing the
// same strings at the same places with the same IPA font: per page a
// heading, 30 detail groups of six fields (codes, kanji names, quantities,
// prices, amounts and dates) and a total. The strings come from
// invoice_text.py for both. Three alternated runs of each; prints the
// median pages per second of each, the engine's ratio to ReportLab (the
// goal: at least 3), the engine with the output of every page but the
// first suppressed (PRTPAGE 1: the layout alone) and the sizes of both
// files. With a folder, the engine's file of the last run is copied there
// (engine.pdf), to be read beside another build's.
//   records_invoice_bench [pages, default 2000] [folder]
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forms/engine/form_model/tests/form_file_builder.h"
#include "forms/engine/printapi/printapi.h"
#include "testing/local_processes.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"

namespace {

namespace fs = std::filesystem;
using form_model_testing::FormFileBuilder;

struct Record {
  std::string name;
  std::string data;
};

std::string unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::vector<Record> read_records(const std::string& file) {
  std::vector<Record> records;
  std::ifstream in(file);
  for (std::string name, hex; in >> name >> hex;) records.push_back({name, unhex(hex)});
  return records;
}

FormFileBuilder invoice_form() {
  FormFileBuilder f(0x8C, true, 66, 136);
  f.field({.name = "TITLE", .type = 0x22, .line = 0, .column = 10, .width = 13, .length = 13});
  const uint16_t columns[] = {2, 9, 21, 27, 37, 49}, widths[] = {6, 10, 4, 8, 10, 10};
  const char* names[] = {"CODE", "NAME", "QTY", "PRICE", "AMOUNT", "DATE"};
  uint16_t offset = 0;
  for (int i = 0; i < 6; ++i) {
    f.field({.name = names[i], .type = 0x22, .line = 0, .column = columns[i], .width = widths[i], .length = widths[i],
             .record_offset = offset});
    offset = static_cast<uint16_t>(offset + widths[i]);
  }
  f.field({.name = "SUM", .type = 0x22, .line = 0, .column = 37, .width = 10, .length = 10});
  f.group({.name = "HEAD", .record = true, .start = 1, .height = 2, .fields = {0}});
  f.group({.name = "DETAIL", .record = true, .flags = 1, .spacing = 1, .height = 1, .fields = {1, 2, 3, 4, 5, 6}});
  f.group({.name = "TOTAL", .record = true, .flags = 1, .spacing = 1, .height = 1, .fields = {7}});
  return f;
}

class EngineJob {
 public:
  // `more`: further printer information lines; `name` the job's files.
  EngineJob(const testing_support::TempDir& dir, const std::vector<Record>& records, const std::string& name,
            const std::string& more = "")
      : dir_(dir), records_(records), name_(name) {
    prepare_writes();
    std::ofstream(dir_.file("stream.env")) << "";
    std::ofstream(dir_.file(name_ + ".ini")) << "STREAM PDF\nSTREAMENV " << dir_.file("stream.env")
                                             << "\nSTREAMFILE " << output() << "\nMEDCNT 4\nMEDDIR "
                                             << dir_.file("forms") << "\nMEDSUF pmd\n" << more;
  }
  std::string output() const { return dir_.file(name_ + ".pdf"); }
  // Seconds of the whole job, or -1 when a call failed.
  double run() {
    forms::ZelpOpenBlk open{};
    forms::ZelpCtlRec ctl{};
    const auto start = std::chrono::steady_clock::now();
    const intptr_t job = ZelpOpen(&open, &ctl, dir_.file(name_ + ".ini").c_str(), nullptr);
    if (job == -1) return fail(ctl, "open");
    for (const Write& w : writes_) {
      std::memcpy(forms::control_field(ctl, 0), w.words, sizeof w.words);
      std::memcpy(forms::control_field(ctl, 92), &w.length, 4);
      data_.assign(w.record->data);
      if (ZelpWrite(job, &ctl, data_.data()) != 0) return fail(ctl, w.record->name.c_str());
    }
    if (ZelpClose(job, &ctl) != 0) return fail(ctl, "close");
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  // A write's control words (bytes 0 to 21: positioning, record, form and
  // output control) and data length, made before the job is timed.
  struct Write {
    const Record* record;
    char words[22];
    uint32_t length;
  };
  void prepare_writes() {
    size_t detail = 0;
    for (const Record& r : records_) {
      Write w{&r, {}, static_cast<uint32_t>(r.data.size())};
      const bool positioned = r.name != "HEAD";
      const char* word = r.name == "TOTAL" ? "A002" : r.name == "DETAIL" ? (detail++ % 30 == 0 ? "P005" : "A001") : "    ";
      put(w.words, 0, positioned ? "PW" : "  ", 2);
      put(w.words, 2, r.name.c_str(), 8);
      put(w.words, 10, "INVOICE", 8);
      put(w.words, 18, word, 4);
      writes_.push_back(w);
    }
  }
  static void put(char* words, size_t at, const char* text, size_t width) {
    const size_t length = std::min(std::strlen(text), width);
    std::memcpy(words + at, text, length);
    std::memset(words + at + length, ' ', width - length);
  }
  static double fail(forms::ZelpCtlRec& ctl, const char* step) {
    std::fprintf(stderr, "%s: status %.2s\n", step, reinterpret_cast<char*>(forms::control_field(ctl, 80)));
    return -1;
  }
  const testing_support::TempDir& dir_;
  const std::vector<Record>& records_;
  std::string name_;
  std::vector<Write> writes_;
  std::string data_;  // the record handed over, its room kept
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::atoi(argv[1]) : 2000;
  setenv("COBPLAT_COUNTRY", "81", 1);
  setenv("COBPLAT_ANSI_CODEPAGE", "932", 1);
  testing_support::TempDir dir;
  setenv("ZELDTMP", dir.path().c_str(), 1);
  setenv("COBPLAT_EVENTLOG_FILE", dir.file("events").c_str(), 1);
  dlopen(testing_support::built("bin/libformdefs.so").c_str(), RTLD_NOW);
  fs::create_directories(dir.file("forms"));
  if (invoice_form().write(dir.file("forms/INVOICE.pmd")) < 0) return 1;
  const std::string script_dir = fs::path(REPORTLAB_SCRIPT).parent_path();
  const std::string python = "PYTHONPATH='" + script_dir + "' /usr/bin/python3 ";
  testing_support::command_output(python + "'" + script_dir + "/invoice_text.py' " + std::to_string(pages) + " '" +
                                  dir.file("records.txt") + "'");
  const std::vector<Record> records = read_records(dir.file("records.txt"));
  if (records.size() != static_cast<size_t>(pages) * 32) return 1;
  EngineJob engine(dir, records, "engine");
  // Only page 1 is output: the other pages are positioned, their texts
  // not drawn.
  EngineJob layout(dir, records, "layout", "PRTPAGE 1\n");
  std::vector<double> ours, theirs, alone;
  for (int round = 0; round < 3; ++round) {
    const double seconds = engine.run();
    if (seconds <= 0) return 1;
    ours.push_back(pages / seconds);
    const double layout_seconds = layout.run();
    if (layout_seconds <= 0) return 1;
    alone.push_back(pages / layout_seconds);
    const std::string shown = testing_support::command_output(python + "'" + REPORTLAB_SCRIPT + "' " +
                                                              std::to_string(pages) + " '" + dir.file("reportlab.pdf") + "'");
    const double reportlab = std::atof(shown.c_str());
    if (reportlab <= 0) {
      std::fprintf(stderr, "reportlab: %s\n", shown.c_str());
      return 1;
    }
    theirs.push_back(pages / reportlab);
  }
  const double a = median(ours), b = median(theirs);
  std::printf("pages %d\nengine %.1f pages/s\nreportlab %.1f pages/s\nratio %.2f (goal >= 3)\n", pages, a, b, a / b);
  std::printf("engine, pages after the first not output (positioning without drawing) %.1f pages/s\n", median(alone));
  std::printf("engine file %ju bytes\nreportlab file %ju bytes\n", static_cast<uintmax_t>(fs::file_size(engine.output())),
              static_cast<uintmax_t>(fs::file_size(dir.file("reportlab.pdf"))));
  if (argc > 2) fs::copy_file(engine.output(), fs::path(argv[2]) / "engine.pdf", fs::copy_options::overwrite_existing);
  return 0;
}
