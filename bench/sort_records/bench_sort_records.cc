// Sorts a file of 100-byte records (a random 10-byte key of printable
// characters without blanks, newline last) file to file on one thread with
// 128 MiB of memory, in the same run, alternated: through librecordcollator
// (records given with rnoxput, taken with rnoxget), through the SORT
// statement entries over it (QTR6SOMG, QTR6RELS, QTR6RETN, as a compiled
// SORT with INPUT and OUTPUT PROCEDURE calls them), GNU sort (LC_ALL=C sort
// -s -S 128M --parallel=1 -k1.1,1.10), GnuCOBOL's SORT USING/GIVING and
// GnuCOBOL's SORT with INPUT and OUTPUT PROCEDURE (cobc -x). All use the
// same temporary folder; the outputs must be byte-identical. Prints the peak
// memory each of the first two adds to its process, each run and the medians.
//
//   bench_sort_records [megabytes=1024] [folder=$TMPDIR or /tmp] [runs=3] [cobol source]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/sort_records/record_file.h"
#include "runtime/core/runcore.h"
#include "sort/recordcollator.h"
#include "sort/sortstatements.h"

namespace {

using bench_records::kRecord;
using bench_records::make_input;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}


bool check(int32_t rc, const SortResultBlock& result, const char* what) {
  if (rc >= 0) return true;
  std::fprintf(stderr, "%s failed: result %u\n", what, result.result);
  return false;
}

// File to file through the engine's session entries.
bool sort_with_collator(const std::string& in_path, const std::string& out_path) {
  SortParameterBlock parameters{};
  parameters.kind = 's';
  parameters.format = 'f';
  parameters.options = kSortOptionKeepOrder;  // as sort -s
  parameters.sort_check = 3;
  parameters.code_kind = 237;
  parameters.record_length = kRecord;
  SortKeyList keys{};
  keys.count = 1;
  keys.keys[0] = {0, 10, 161, 0x10, 0, nullptr};
  SortEntryVector entries{};
  SortResultBlock result{};
  if (!check(rnoxopen(0, &entries, &parameters, &result, &keys, nullptr, nullptr), result, "rnoxopen")) return false;
  std::FILE* in = std::fopen(in_path.c_str(), "rb");
  std::FILE* out = std::fopen(out_path.c_str(), "wb");
  if (in == nullptr || out == nullptr) return false;
  std::vector<char> buffer(kRecord * 10240);
  size_t n;
  result.record_length = kRecord;
  result.record_type = kSortRecord;
  while ((n = std::fread(buffer.data(), kRecord, 10240, in)) > 0) {
    for (size_t i = 0; i < n; ++i) {
      result.record = buffer.data() + i * kRecord;
      if (!check(entries.put(&result), result, "rnoxput")) return false;
    }
  }
  std::fclose(in);
  result.record_type = kSortEnd;
  if (!check(entries.put(&result), result, "rnoxput end")) return false;
  size_t filled = 0;
  int32_t rc;
  while ((rc = entries.get(&result)) == 0) {
    std::memcpy(buffer.data() + filled * kRecord, result.record, kRecord);
    if (++filled == 10240) {
      std::fwrite(buffer.data(), kRecord, filled, out);
      filled = 0;
    }
  }
  std::fwrite(buffer.data(), kRecord, filled, out);
  std::fclose(out);
  if (!check(rc, result, "rnoxget")) return false;
  return rnoxclse(0, &entries, nullptr, &result) == 0;
}

// File to file through the statement entries, as a compiled SORT with an
// INPUT PROCEDURE (READ, RELEASE) and an OUTPUT PROCEDURE (RETURN, WRITE).
bool sort_with_statements(const std::string& in_path, const std::string& out_path) {
  PCB* pcb = QTR1PCBD();
  RCB* rcb = pcb->vector.QTR1GRCB(GRCB_GET);
  PROGRAM_CONTROL_AREA area{};
  area.pcb = pcb;
  area.rcb = rcb;
  area.code_set = CODE_SET_ANSI;
  struct {
    SortRecordDescription description;
    SortFileEntry file;
  } record{};
  record.description.flags = kSortFixedLength;
  record.description.record_length = kRecord;
  std::memset(record.file.destination, ' ', sizeof record.file.destination);
  struct {
    SortKeyDescription description;
    SortKeyItem item;
  } keys{};
  keys.description.flags = kSortKeyProgramInput | kSortKeyReturn | kSortKeyKeepOrder | kSortKeyInPlace;
  keys.description.key_count = 1;
  keys.description.items_offset = sizeof keys.description;
  keys.item = {1, 10, 0, 129, 0, 0};
  SortStatementBlock block{};
  block.record_description = &record.description;
  block.key_description = &keys.description;
  block.flags = kSortIsSort | kSortStartRequest;
  if (QTR6SOMG(&area, &block) != 0) return false;
  std::FILE* in = std::fopen(in_path.c_str(), "rb");
  std::FILE* out = std::fopen(out_path.c_str(), "wb");
  if (in == nullptr || out == nullptr) return false;
  std::vector<char> buffer(kRecord * 10240);
  size_t n;
  while ((n = std::fread(buffer.data(), kRecord, 10240, in)) > 0) {
    for (size_t i = 0; i < n; ++i) {
      std::memcpy(block.record_area, buffer.data() + i * kRecord, kRecord);
      if (QTR6RELS(&area, &block, block.record_area) != 0) return false;
    }
  }
  std::fclose(in);
  block.flags |= kSortEndOfInput;
  QTR6SOMG(&area, &block);
  size_t filled = 0;
  while (void* record_out = QTR6RETN(&area, &block)) {
    std::memcpy(buffer.data() + filled * kRecord, record_out, kRecord);
    if (++filled == 10240) {
      std::fwrite(buffer.data(), kRecord, filled, out);
      filled = 0;
    }
  }
  std::fwrite(buffer.data(), kRecord, filled, out);
  std::fclose(out);
  block.flags |= kSortEndRequest;
  bool ended = QTR6SOMG(&area, &block) == 0 && !(block.flags & kSortFailed);
  QTR1TMEM(rcb, MEM_RELEASE_ALL, nullptr, 0);
  pcb->vector.QTR1GRCB(GRCB_FREE);
  return ended;
}

// The resident memory a sort adds to a process at its peak, in KiB: the
// sort runs in a child of its own, whose high-water mark after the sort
// is compared with the one before. -1 when the sort failed.
template <class Sort>
long peak_growth_kib(Sort sort) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    bool sorted = sort();
    getrusage(RUSAGE_SELF, &after);
    long grown = sorted ? after.ru_maxrss - before.ru_maxrss : -1;
    ssize_t written = write(pipe_ends[1], &grown, sizeof grown);
    _exit(written == sizeof grown ? 0 : 1);
  }
  close(pipe_ends[1]);
  long grown = -1;
  if (child < 0 || read(pipe_ends[0], &grown, sizeof grown) != sizeof grown) grown = -1;
  close(pipe_ends[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return grown;
}

bool same_files(const std::string& a, const std::string& b) {
  return std::system(("cmp -s '" + a + "' '" + b + "'").c_str()) == 0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = argc > 2 ? argv[2] : tmp ? tmp : "/tmp";
  int runs = argc > 3 ? std::atoi(argv[3]) : 3;
  std::string cobol_source = argc > 4 ? argv[4] : "";
  std::string work = folder + "/bench_sort_records";
  std::system(("rm -rf '" + work + "' && mkdir -p '" + work + "'").c_str());
  std::string input = work + "/in.dat", mine = work + "/collator.out", gnu = work + "/gnu.out",
              cobol = work + "/cobol.out", program = work + "/sortfile", statements = work + "/statements.out",
              cobol_procedures = work + "/cobolproc.out";
  size_t records = megabytes * 1000 * 1000 / kRecord;
  std::printf("%zu records of %zu bytes (%zu MB), folder %s\n", records, kRecord, megabytes, work.c_str());
  make_input(input, records);

  bool with_cobol = !cobol_source.empty() &&
                    std::system(("cobc -x -O2 -o '" + program + "' '" + cobol_source + "'").c_str()) == 0;
  const bool with_procedures = with_cobol;
  setenv("RANOX_TMPDIR", work.c_str(), 1);
  setenv("RANOX_MEMORY", "128M", 1);
  std::string gnu_command = "LC_ALL=C sort -s -S 128M --parallel=1 -k1.1,1.10 -T '" + work + "' -o '" + gnu +
                            "' '" + input + "'";
  std::string cobol_command = "SORTIN='" + input + "' SORTOUT='" + cobol + "' TMPDIR='" + work +
                              "' COB_SORT_MEMORY=134217728 '" + program + "'";
  std::string procedure_command = "SORTMODE=PROCEDURES SORTIN='" + input + "' SORTOUT='" + cobol_procedures +
                                  "' TMPDIR='" + work + "' COB_SORT_MEMORY=134217728 '" + program + "'";
  // The memory first, each sort once in a process of its own (the figures
  // include the bench's own 1 MB file buffer).
  long collator_kib = peak_growth_kib([&] { return sort_with_collator(input, mine); });
  long statements_kib = peak_growth_kib([&] { return sort_with_statements(input, statements); });
  std::printf("peak memory growth with a budget of 128 MiB (131072 KiB): recordcollator %ld KiB, "
              "SORT statements %ld KiB\n",
              collator_kib, statements_kib);
  std::fflush(stdout);
  std::vector<double> t_mine, t_gnu, t_cobol, t_statements, t_procedures;
  for (int run = 0; run < runs; ++run) {
    auto start = std::chrono::steady_clock::now();
    if (!sort_with_collator(input, mine)) return 1;
    t_mine.push_back(seconds_since(start));
    start = std::chrono::steady_clock::now();
    if (!sort_with_statements(input, statements)) return 1;
    t_statements.push_back(seconds_since(start));
    start = std::chrono::steady_clock::now();
    if (std::system(gnu_command.c_str()) != 0) return 1;
    t_gnu.push_back(seconds_since(start));
    if (with_cobol) {
      start = std::chrono::steady_clock::now();
      if (std::system(cobol_command.c_str()) != 0) return 1;
      t_cobol.push_back(seconds_since(start));
    }
    if (with_procedures) {
      start = std::chrono::steady_clock::now();
      if (std::system(procedure_command.c_str()) != 0) return 1;
      t_procedures.push_back(seconds_since(start));
    }
    std::printf("run %d: recordcollator %.2f s, SORT statements %.2f s, GNU sort %.2f s", run + 1, t_mine.back(),
                t_statements.back(), t_gnu.back());
    if (with_cobol) std::printf(", GnuCOBOL SORT %.2f s", t_cobol.back());
    if (with_procedures) std::printf(", GnuCOBOL SORT with procedures %.2f s", t_procedures.back());
    std::printf("\n");
    std::fflush(stdout);
  }
  bool identical = same_files(mine, gnu) && same_files(mine, statements) &&
                   (!with_cobol || same_files(mine, cobol)) && (!with_procedures || same_files(mine, cobol_procedures));
  std::printf("medians: recordcollator %.2f s, SORT statements %.2f s, GNU sort %.2f s", median(t_mine),
              median(t_statements), median(t_gnu));
  if (with_cobol) std::printf(", GnuCOBOL SORT %.2f s", median(t_cobol));
  if (with_procedures) std::printf(", GnuCOBOL SORT with procedures %.2f s", median(t_procedures));
  std::printf("\nstatement overhead over the engine: %.1f%%", 100.0 * (median(t_statements) / median(t_mine) - 1));
  std::printf("\nratio recordcollator / GNU sort: %.3f; outputs %s\n", median(t_mine) / median(t_gnu),
              identical ? "byte-identical" : "DIFFER");
  std::system(("rm -rf '" + work + "'").c_str());
  return identical ? 0 : 1;
}
