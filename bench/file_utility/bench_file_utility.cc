// The file utility's sort and load commands beside their counterparts, on
// the same file of 100-byte records (a random 10-byte key of printable
// characters without blanks, newline last), in the same run, alternated:
//   sort: FU1SORT on the 10-byte key (recordcollator, 128 MiB), GnuCOBOL's
//         SORT USING/GIVING (bench/sort_records/sortfile.cob, cobc -x -O2,
//         COB_SORT_MEMORY 128 MiB) and GNU sort (LC_ALL=C sort -s -S 128M
//         --parallel=1 -k1.1,1.10); the sorted records must be the same;
//   load: FU1LOAD into an indexed file keyed by the first ten bytes, and a
//         GnuCOBOL program writing the same records to an indexed file
//         (loadindexed.cob); both indexed files must hold every record.
// Prints each run and the medians. The fourth argument picks one command
// ("sort" or "load"); both run when it is absent.
//
//   bench_file_utility [records=1000000] [folder=$TMPDIR or /tmp] [runs=3] [sort|load]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/sort_records/record_file.h"
#include "files/tools/filetools.h"

namespace {

using bench_records::kRecord;
using bench_records::make_input;


int32_t utility(int32_t (*command)(int32_t, char**), std::vector<std::string> texts) {
  std::vector<char*> arguments;
  for (std::string& text : texts) arguments.push_back(text.data());
  return command(static_cast<int32_t>(arguments.size()), arguments.data());
}

bool shell(const std::string& command) { return std::system(command.c_str()) == 0; }

// Processor seconds (user and system) of this process and its finished
// children: on a shared, loaded machine they move less than the wall time.
double processor_seconds() {
  double total = 0;
  for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage usage{};
    getrusage(who, &usage);
    for (const timeval& t : {usage.ru_utime, usage.ru_stime}) total += t.tv_sec + t.tv_usec / 1e6;
  }
  return total;
}

double timed(const std::function<bool()>& step) {
  auto start = std::chrono::steady_clock::now();
  if (!step()) {
    std::fprintf(stderr, "a step failed\n");
    std::exit(1);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  size_t records = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = argc > 2 ? argv[2] : tmp != nullptr ? tmp : "/tmp";
  int runs = argc > 3 ? std::atoi(argv[3]) : 3;
  std::string only = argc > 4 ? argv[4] : "";
  bool sorts = only != "load", loads = only != "sort";
  std::string work = folder + "/bench_file_utility";
  shell("rm -rf '" + work + "' && mkdir -p '" + work + "'");
  setenv("RANOX_TMPDIR", work.c_str(), 1);
  setenv("LANG", "C", 1);

  const std::string input = work + "/input.dat";
  make_input(input, records);
  const std::string sorter = work + "/sortfile", loader = work + "/loadindexed";
  if (!shell("cobc -x -O2 -o '" + sorter + "' '" SORT_PROGRAM "'") ||
      !shell("cobc -x -O2 -o '" + loader + "' '" LOAD_PROGRAM "'")) {
    return 1;
  }
  // The load's input: the same records as a file of variable-length records.
  const std::string variable = work + "/variable.dat";
  if (utility(FU1ULOAD, {"filedump", "-o", variable, "-iS,f,100", input, "-g"}) != 0) return 1;

  const std::string sorted = work + "/sorted.dat", fixed = work + "/sorted_fixed.dat";
  const std::string cobol_sorted = work + "/cobol_sorted.dat", gnu_sorted = work + "/gnu_sorted.txt";
  const std::string indexed = work + "/loaded.idx", cobol_indexed = work + "/cobol_loaded.idx";
  std::vector<double> fu_sort, cobol_sort, gnu_sort, fu_load, cobol_load, fu_load_cpu, cobol_load_cpu;
  auto gnu_sort_run = [&] {
    return shell("LC_ALL=C sort -s -S 128M --parallel=1 -k1.1,1.10 -T '" + work + "' '" + input + "' > '" +
                 gnu_sorted + "'");
  };
  for (int run = 0; run < runs; ++run) {
    shell("rm -f '" + sorted + "' '" + indexed + "' '" + cobol_indexed + "'*");
    std::printf("run %d:", run + 1);
    if (sorts) {
      fu_sort.push_back(timed([&] {
        return utility(FU1SORT, {"fileorder", "-o", sorted, "-s(X,0,10)", "-iS,f,100", input, "-g"}) == 0;
      }));
      cobol_sort.push_back(timed([&] {
        return shell("cd '" + work + "' && SORTIN='" + input + "' SORTOUT='" + cobol_sorted + "' TMPDIR='" + work +
                     "' COB_SORT_MEMORY=134217728 '" + sorter + "'");
      }));
      gnu_sort.push_back(timed(gnu_sort_run));
      std::printf(" sort FU1SORT %.2f s, GnuCOBOL %.2f s, GNU sort %.2f s;", fu_sort.back(), cobol_sort.back(),
                  gnu_sort.back());
    }
    if (loads) {
      double cpu = processor_seconds();
      fu_load.push_back(timed([&] {
        return utility(FU1LOAD, {"filebuild", "-o", indexed, "-dI,f,100,(0,10)", variable, "-g"}) == 0;
      }));
      fu_load_cpu.push_back(processor_seconds() - cpu);
      cpu = processor_seconds();
      cobol_load.push_back(timed([&] {
        return shell("cd '" + work + "' && LOADIN='" + input + "' LOADOUT='" + cobol_indexed + "' '" + loader + "'");
      }));
      cobol_load_cpu.push_back(processor_seconds() - cpu);
      std::printf(" load FU1LOAD %.2f s (cpu %.2f s), GnuCOBOL %.2f s (cpu %.2f s)", fu_load.back(),
                  fu_load_cpu.back(), cobol_load.back(), cobol_load_cpu.back());
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  // The sorted records as fixed records, to be compared byte for byte.
  std::remove(fixed.c_str());
  bool same = true;
  if (sorts) {
    same = utility(FU1LOAD, {"filebuild", "-o", fixed, "-dS,f,100", sorted, "-g"}) == 0 &&
           shell("cmp -s '" + fixed + "' '" + cobol_sorted + "' && cmp -s '" + fixed + "' '" + gnu_sorted + "'");
    std::printf("medians: sort FU1SORT %.2f s, GnuCOBOL %.2f s (%.2fx), GNU sort %.2f s; outputs %s\n",
                median(fu_sort), median(cobol_sort), median(cobol_sort) / median(fu_sort), median(gnu_sort),
                same ? "identical" : "DIFFER");
  }
  bool loaded = true;
  if (loads) {
    // Every record back from the indexed file, in key order: GNU sort's.
    if (!sorts && !gnu_sort_run()) return 1;
    const std::string unloaded = work + "/unloaded.dat", unloaded_fixed = work + "/unloaded_fixed.dat";
    loaded = utility(FU1ULOAD, {"filedump", "-o", unloaded, "-iI", indexed, "-g"}) == 0 &&
             utility(FU1LOAD, {"filebuild", "-o", unloaded_fixed, "-dS,f,100", unloaded, "-g"}) == 0 &&
             shell("cmp -s '" + unloaded_fixed + "' '" + gnu_sorted + "'");
    std::printf("medians: load FU1LOAD %.2f s, GnuCOBOL %.2f s (%.2fx); processor time FU1LOAD %.2f s, GnuCOBOL "
                "%.2f s (%.2fx); indexed file %s\n",
                median(fu_load), median(cobol_load), median(cobol_load) / median(fu_load), median(fu_load_cpu),
                median(cobol_load_cpu), median(cobol_load_cpu) / median(fu_load_cpu),
                loaded ? "complete" : "INCOMPLETE");
    std::fflush(stdout);
    shell("md5sum '" + indexed + "'");
  }
  shell("rm -rf '" + work + "'");
  return same && loaded ? 0 : 1;
}
