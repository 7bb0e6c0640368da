// A report of plain lines (60 a page) printed to PDF through the GDI print
// WRITE, beside cups-filters' texttopdf on the same text in the same run;
// then lines described with three attribute runs, with the shared font
// cache on and off. Prints pages per second of wall-clock and of processor
// time (which holds on a loaded machine). The default printer of the
// print system (or of a COBPLAT_PRINTERS file, for example an ippeveprinter
// on loopback) serves the page settings; set COBPLAT_SPOOL_FOLDER to a
// scratch folder, as every job stays there.
//
//   gdi_print_bench [lines [plain]]   (default 10000 lines; "plain": the
//                                     plain report alone, for profiling)
#include <sys/resource.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "print/files/printfiles.h"
#include "runtime/core/runcore.h"

namespace {

constexpr uint32_t kLineLength = 80;
constexpr int kLinesPerPage = 60;

#pragma pack(push, 1)
struct Description {
  FileDescriptionBlock block;
  char literal[64];
  char attributes[64];                  // the description's print attributes: word 40 the longest described record
};
#pragma pack(pop)

struct Storage {
  FileControlBlock block;
  PrintFileExtension extension;
};

struct Report {
  Description description{};
  Storage storage{};
  PRINT_ITEM_DESCRIPTOR nodes[4]{};
  CHARACTER_ATTRIBUTE_ENTRY entries[3]{};
  uintptr_t tables[3]{};
};

// Wall-clock and processor seconds of a run: the processor time (of this
// process, or of the child texttopdf) holds on a loaded machine.
struct Timing {
  double wall = -1;
  double cpu = -1;
};

double cpu_seconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class Stopwatch {
 public:
  explicit Stopwatch(int who) : who_(who), wall_(std::chrono::steady_clock::now()), cpu_(cpu_seconds(who)) {}
  Timing read() const {
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(), cpu_seconds(who_) - cpu_};
  }

 private:
  int who_;
  std::chrono::steady_clock::time_point wall_;
  double cpu_;
};

std::string line_text(long i) {
  char text[160];
  std::snprintf(text, sizeof text, "%06ld CUSTOMER-%06ld  INVOICE %08ld  AMOUNT %12.2f  DUE 2026-12-%02ld   ", i, i * 7,
                i * 13, static_cast<double>(i) * 1.25, 1 + i % 28);
  std::string s(text);
  s.resize(kLineLength, ' ');
  return s;
}

void describe(Report& r) {
  PrintFileExtension& e = r.storage.extension;
  e.layout_flags = PRINT_DESCRIBED_RECORD;
  e.printable_count = 3;
  PRINT_ITEM_DESCRIPTOR* root = &r.nodes[0];
  root->occurrences = 1;
  root->length = kLineLength;
  root->first_child = reinterpret_cast<uintptr_t>(&r.nodes[1]);
  const uint32_t offsets[3] = {0, 7, 40};
  const uint32_t lengths[3] = {6, 26, 40};
  const CHARACTER_ATTRIBUTE_ENTRY attributes[3] = {{2, 0, {0, 0}, 100, 0, 1, 0, 0, 0},
                                                   {2, 0, {0, 0}, 120, 0, 3, 0, 0, 0},
                                                   {2, 0, {0, 0}, 70, 0, 1, 0, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    PRINT_ITEM_DESCRIPTOR& n = r.nodes[i + 1];
    n.parent = reinterpret_cast<uintptr_t>(root);
    n.flags = PRINT_ITEM_PRINTABLE;
    n.occurrences = 1;
    n.offset = offsets[i];
    n.length = lengths[i];
    n.largest_index = 1;
    r.entries[i] = attributes[i];
    r.tables[i] = reinterpret_cast<uintptr_t>(&r.entries[i]);
    n.attribute_table = reinterpret_cast<uintptr_t>(&r.tables[i]);
    if (i < 2) n.next_sibling = reinterpret_cast<uintptr_t>(&r.nodes[i + 2]);
  }
  r.description.block.key_table = static_cast<uint16_t>(offsetof(Description, attributes));
  uint32_t longest = kLineLength;
  std::memcpy(r.description.attributes + 40, &longest, sizeof longest);
}

// Prints `lines` lines through QTR5PGDI_ywrotsqa and closes the file:
// its timing, negative when the file did not open.
Timing print_report(PROGRAM_CONTROL_AREA* area, long lines, bool described) {
  static Report r;
  r = Report{};
  FileDescriptionBlock& d = r.description.block;
  d.organization = FILE_ORGANIZATION_PRINT;
  d.name_kind = ASSIGN_PRINTER_GDI;
  d.maximum_record = kLineLength;
  d.control_block_length = sizeof(FileControlBlock);
  d.control_block_offset = offsetof(Storage, block);
  d.organization_part = offsetof(Storage, extension) - offsetof(Storage, block);
  intptr_t files[2] = {1, reinterpret_cast<intptr_t>(&d)};
  if (QTR5FINT(area, 12, files, &r.storage, nullptr) != 0) return {};
  FileControlBlock* b = &r.storage.block;
  b->open_mode = 3;
  intptr_t list[2] = {1, reinterpret_cast<intptr_t>(b)};
  if (QTR5PCHK(area, DRIVER_OPEN, reinterpret_cast<FILE_CONTROL_BLOCK_LIST*>(list)) != 0) return {};
  if (described) describe(r);
  // The lines are made before the clock starts, as texttopdf's text file is.
  std::vector<std::string> texts(static_cast<size_t>(lines));
  for (long i = 0; i < lines; ++i) texts[static_cast<size_t>(i)] = line_text(i);
  Stopwatch watch(RUSAGE_SELF);
  for (long i = 0; i < lines; ++i) {
    std::string& text = texts[static_cast<size_t>(i)];
    bool new_page = i % kLinesPerPage == 0 && i != 0;
    b->statement_code = FILE_WRITE;
    b->phrase_flags = new_page ? 1 : 0;  // channel 1, else one line
    b->start_key_length = new_page ? 0 : 1;
    b->key_of_reference = new_page ? 1 : 0;
    if (described) {
      r.storage.extension.described_data = text.data();
      r.storage.extension.described_length = kLineLength;
      r.storage.extension.root_descriptor = &r.nodes[0];
    } else {
      std::memcpy(b->record_area, text.data(), kLineLength);
      b->record_length = kLineLength;
    }
    QTR5PGDI_ywrotsqa(area, b);
  }
  QTR5PCHK(area, 2, reinterpret_cast<FILE_CONTROL_BLOCK_LIST*>(list));
  return watch.read();
}

Timing texttopdf_timing(long lines, const std::filesystem::path& folder) {
  std::filesystem::path text = folder / "report.txt";
  {
    std::ofstream out(text, std::ios::binary);
    for (long i = 0; i < lines; ++i) {
      if (i % kLinesPerPage == 0 && i != 0) out << '\f';
      out << line_text(i) << '\n';
    }
  }
  std::string command = "/usr/lib/cups/filter/texttopdf 1 bench report 1 '' '" + text.string() + "' > '" +
                        (folder / "texttopdf.pdf").string() + "' 2>/dev/null";
  Stopwatch watch(RUSAGE_CHILDREN);
  if (std::system(command.c_str()) != 0) return {};
  return watch.read();
}

void report(const char* label, long pages, Timing t) {
  if (t.wall < 0) {
    std::printf("%-36s %10s\n", label, "failed");
    return;
  }
  auto p = static_cast<double>(pages);
  std::printf("%-36s %10.3f %12.1f %10.3f %12.1f\n", label, t.wall, p / t.wall, t.cpu, t.cpu > 0 ? p / t.cpu : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  long lines = argc > 1 ? std::atol(argv[1]) : 10000;
  long pages = (lines + kLinesPerPage - 1) / kLinesPerPage;
  PCB* pcb = QTR1PCBD();
  PROGRAM_CONTROL_AREA area{};
  area.pcb = pcb;
  area.rcb = pcb->vector.QTR1GRCB(GRCB_GET);
  area.code_set = CODE_SET_ANSI;
  area.format_level = 47;  // descriptor references are addresses
  area.standard_level = 3;
  area.program_name = "GDIBENCH";
  area.name_length = 8;
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "gdi_print_bench";
  std::filesystem::create_directories(folder);
  std::printf("%ld lines, %ld pages\n%-36s %10s %12s %10s %12s\n", lines, pages, "", "seconds", "pages/s", "cpu s",
              "pages/cpu s");
  report("GDI print WRITE, plain lines", pages, print_report(&area, lines, false));
  if (argc > 2 && std::strcmp(argv[2], "plain") == 0) return 0;
  report("texttopdf, the same text", pages, texttopdf_timing(lines, folder));
  // The shared state reads the font cache's setting when the first file of
  // the run unit opens: each run below starts a fresh one.
  for (const char* cache : {"FAST", "SLOW"}) {
    if (pcb->gdi_shared_state != nullptr) pcb->gdi_shared_state->run_unit_end(pcb);
    setenv("@PrinterOutLineFont_MakeType", cache, 1);
    report(std::strcmp(cache, "FAST") == 0 ? "described lines, font cache on" : "described lines, font cache off",
           pages, print_report(&area, lines, true));
  }
  if (pcb->gdi_shared_state != nullptr) pcb->gdi_shared_state->run_unit_end(pcb);
  std::filesystem::remove_all(folder);
  return 0;
}
