// Converts Shift-JIS text to UTF-8 and back, through the conversion library
// (which chains its own Shift-JIS step with the UCS-2 / UTF-8 converter) and
// through the system's iconv, and prints the times and their ratio; then the
// same for a one-byte set into another (IBM037 to ISO-8859-1, codeconv4) and
// EUC-JP into a one-byte set (codeconv5), with text iconv converts whole.
// Only the conversions are timed: every output buffer is made (and touched)
// before its clock starts. Each conversion runs `runs` times, ours and
// iconv's in turn, and the medians and ranges are printed, with the ratio of
// the medians.
//
//   codeconv_bench [megabytes] [runs]     (default 100 MB, 5 runs)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/codepages/charset_converter.h"
#include "platform/os/libraries/dynamic_library.h"

namespace {

using Clock = std::chrono::steady_clock;

// Japanese-looking text: mostly kanji and kana, with ASCII words, half-width
// kana and line ends, as in business data.
std::string make_text(size_t size) {
  std::string text;
  text.reserve(size + 64);
  unsigned seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  while (text.size() < size) {
    unsigned pick = next() % 100;
    if (pick < 60) {  // kanji, rows 16-47 (lead 0x88-0x98)
      unsigned lead = 0x89 + next() % 0x0F, trail = 0x40 + next() % 0xBC;
      if (trail >= 0x7F) ++trail;
      text.push_back(static_cast<char>(lead));
      text.push_back(static_cast<char>(trail));
    } else if (pick < 80) {  // hiragana
      text.push_back(static_cast<char>(0x82));
      text.push_back(static_cast<char>(0x9F + next() % 0x53));
    } else if (pick < 95) {
      text.push_back(static_cast<char>('a' + next() % 26));
    } else if (pick < 98) {
      text.push_back(static_cast<char>(0xA1 + next() % 0x3F));
    } else {
      text += "\r\n";
    }
  }
  return text;
}

struct Library {
  using Open = void* (*)(const char*, const char*);
  using Convert = size_t (*)(void*, const char**, size_t*, char**, size_t*);
  using Close = int (*)(void*);
  Open open;
  Convert convert;
  Close close;
};

// An output buffer made before timing: room for any result of `in`.
std::string room_for(const std::string& in) { return std::string(in.size() * 2 + 16, '\0'); }

// Converts `in` whole into `out` (made by room_for), cut to the result;
// false on failure.
bool run_library(const Library& lib, const char* to, const char* from, const std::string& in,
                 std::string& out) {
  void* cd = lib.open(to, from);
  if (cd == reinterpret_cast<void*>(-1)) return false;
  const char* source = in.data();
  size_t source_left = in.size();
  char* target = out.data();
  size_t target_left = out.size();
  size_t result = lib.convert(cd, &source, &source_left, &target, &target_left);
  out.resize(out.size() - target_left);
  lib.close(cd);
  return result != static_cast<size_t>(-1);
}

bool run_glibc(const char* to, const char* from, const std::string& in, std::string& out) {
  platform::os::CharsetConverter converter(to, from);
  const char* source = in.data();
  size_t source_left = in.size();
  char* target = out.data();
  size_t target_left = out.size();
  auto status = converter.convert(source, source_left, target, target_left);
  out.resize(out.size() - target_left);
  return status == platform::os::CharsetConverter::Status::kDone;
}

template <class F>
double seconds(F&& f) {
  auto start = Clock::now();
  if (!f()) {
    std::fprintf(stderr, "conversion failed\n");
    std::exit(1);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The times of one conversion over the runs.
struct Times {
  std::vector<double> runs;
  double median() const {
    std::vector<double> sorted = runs;
    std::sort(sorted.begin(), sorted.end());
    size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
  double low() const { return *std::min_element(runs.begin(), runs.end()); }
  double high() const { return *std::max_element(runs.begin(), runs.end()); }
};

void print_row(const char* name, const Times& ours, const Times& glibc) {
  std::printf("%-22s %7.3fs (%.3f-%.3f) %7.3fs (%.3f-%.3f) %6.2f\n", name, ours.median(), ours.low(),
              ours.high(), glibc.median(), glibc.low(), glibc.high(), glibc.median() / ours.median());
}

}  // namespace

int main(int argc, char** argv) {
  size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
  int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  void* handle = platform::os::load_library("iconvbridge");
  if (handle == nullptr) {
    std::fprintf(stderr, "%s\n", platform::os::last_library_error().c_str());
    return 1;
  }
  Library lib{platform::os::find_entry<Library::Open>(handle, "iconv_open"),
              platform::os::find_entry<Library::Convert>(handle, "iconv"),
              platform::os::find_entry<Library::Close>(handle, "iconv_close")};

  const std::string sjis = make_text(megabytes << 20);
  std::string warm = room_for("A");
  // The first open builds the library's Unicode table; keep it out of the timing.
  run_library(lib, "UTF8", "sjis", "A", warm);

  // Runs `ours` and then `theirs` on fresh output buffers (made before the
  // clocks start), `runs` times; the results of the last run stay in the
  // buffers.
  auto alternate = [runs](auto&& ours, auto&& theirs, const std::string& in, std::string& ours_out,
                          std::string& theirs_out, Times& ours_times, Times& theirs_times) {
    for (int i = 0; i < runs; ++i) {
      ours_out = room_for(in);
      ours_times.runs.push_back(seconds([&] { return ours(in, ours_out); }));
      theirs_out = room_for(in);
      theirs_times.runs.push_back(seconds([&] { return theirs(in, theirs_out); }));
    }
  };
  auto ours_by = [&lib](const char* to, const char* from) {
    return [&lib, to, from](const std::string& in, std::string& out) { return run_library(lib, to, from, in, out); };
  };
  auto glibc_by = [](const char* to, const char* from) {
    return [to, from](const std::string& in, std::string& out) { return run_glibc(to, from, in, out); };
  };

  std::string ours_utf8, glibc_utf8, ours_back, glibc_back;
  Times ours_to, glibc_to, ours_from, glibc_from;
  alternate(ours_by("UTF8", "sjis"), glibc_by("UTF-8", "CP932"), sjis, ours_utf8, glibc_utf8, ours_to, glibc_to);
  alternate(ours_by("sjis", "UTF8"), glibc_by("CP932", "UTF-8"), glibc_utf8, ours_back, glibc_back, ours_from,
            glibc_from);

  // One-byte text: every IBM037 byte but the one whose ISO-8859-1 character
  // is 0xFF, the byte maps' "no mapping".
  std::string ebcdic(megabytes << 20, '\0');
  for (size_t i = 0; i < ebcdic.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(i * 7 + (i >> 8));
    ebcdic[i] = static_cast<char>(b == 0xDF ? 0x40 : b);
  }
  // EUC-JP text with nothing but single bytes, which ISO-8859-1 holds.
  std::string euc(megabytes << 20, '\0');
  for (size_t i = 0; i < euc.size(); ++i) euc[i] = static_cast<char>(0x20 + (i * 13 + (i >> 10)) % 0x5F);
  std::string warm_latin = room_for("A");
  run_library(lib, "ISO-8859-1", "IBM037", "A", warm_latin);
  std::string ours_latin, glibc_latin, ours_euc_latin, glibc_euc_latin;
  Times ours_one, glibc_one, ours_euc, glibc_euc;
  alternate(ours_by("ISO-8859-1", "IBM037"), glibc_by("ISO-8859-1", "IBM037"), ebcdic, ours_latin, glibc_latin,
            ours_one, glibc_one);
  alternate(ours_by("ISO-8859-1", "EUC-JP"), glibc_by("ISO-8859-1", "EUC-JP"), euc, ours_euc_latin,
            glibc_euc_latin, ours_euc, glibc_euc);

  bool same = ours_utf8 == glibc_utf8 && ours_back == sjis && glibc_back == sjis &&
              ours_latin == glibc_latin && ours_euc_latin == glibc_euc_latin;
  std::printf("%zu MB of Shift-JIS text, %d runs each (results %s)\n", megabytes, runs,
              same ? "identical" : "DIFFER");
  std::printf("%-22s %-22s %-22s %6s\n", "", "converters (range)", "iconv (range)", "ratio");
  print_row("Shift-JIS -> UTF-8", ours_to, glibc_to);
  print_row("UTF-8 -> Shift-JIS", ours_from, glibc_from);
  print_row("IBM037 -> ISO-8859-1", ours_one, glibc_one);
  print_row("EUC-JP -> ISO-8859-1", ours_euc, glibc_euc);
  std::printf("(medians; ratio = iconv median / converters median, 1.0 or more meets the goal)\n");
  platform::os::free_library(handle);
  return same ? 0 : 2;
}
