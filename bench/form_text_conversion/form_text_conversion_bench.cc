// Times Shift JIS -> EUC -> Shift JIS over generated text with the own
// tables and with glibc iconv, alternating the two three times, and prints
// the medians and the ratio iconv time / ours for each direction.
//   bench_form_text_conversion [megabytes]   (default 100)
#include <iconv.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "forms/engine/formdefs/formdefs.h"

namespace {

// Both converters work on the same generated text in memory, so no file access enters the timings.
// Each runner converts the text to EUC many times, then converts that EUC result back the same
// number of times, so the second direction depends on the output and size left by the first. The
// last result is compared with the source text; a mismatch is reported on stderr but changes
// neither the figures nor the exit code. The main function collects one pair of times per
// converter and round and reduces them to medians.
constexpr size_t kTextSize = 20 * 1024;

// Shift JIS text of the first-level kanji (JIS rows 0x30 to 0x4E, every
// cell defined) with an ASCII letter after each 40 characters.
std::string generated_text() {
  std::string text;
  unsigned row = 0x30, cell = 0x21, count = 0;
  while (text.size() + 2 <= kTextSize) {
    // Two JIS rows share one lead byte: odd rows take the lower trail bytes, even rows the upper.
    // Row 0x30, cell 0x21 gives lead 0x88 and trail 0x21 + 0x7D = 0x9E, raised to 0x9F.
    unsigned trail = cell + ((row & 1) != 0 ? 0x1F : 0x7D);
    // Shift JIS has no trail byte 0x7F, so in odd rows cell 0x60 becomes 0x80 instead.
    if (trail > 0x7E) ++trail;
    const unsigned lead = ((row - 0x21) >> 1) + 0x81;
    text += static_cast<char>(lead);
    text += static_cast<char>(trail);
    if (++count % 40 == 0 && text.size() < kTextSize) text += 'A';
    if (++cell > 0x7E) {
      cell = 0x21;
      if (++row > 0x4E) row = 0x30;
    }
  }
  return text;
}

using Clock = std::chrono::steady_clock;

// Seconds for all repetitions of one direction, not for a single text.
struct Pass {
  double to_euc, back;
};

Pass run_ours(const std::string& text, size_t texts) {
  std::vector<uint8_t> euc(kTextSize * 2), sjis(kTextSize * 2);
  MiconvContext context{};
  uint32_t euc_size = 0, sjis_size = 0;
  const auto* source = reinterpret_cast<const uint8_t*>(text.data());
  const auto start = Clock::now();
  for (size_t i = 0; i < texts; ++i) {
    sjistoeuc(source, static_cast<uint32_t>(text.size()), euc.data(), static_cast<uint32_t>(euc.size()), &euc_size, 1,
              0x13, "?", "\x81\x48", 2, &context);
  }
  const auto middle = Clock::now();
  for (size_t i = 0; i < texts; ++i) {
    euctosjis(euc.data(), euc_size, sjis.data(), static_cast<uint32_t>(sjis.size()), &sjis_size, 1, 0x13, "?",
              "\x81\x48", 2, &context);
  }
  const auto end = Clock::now();
  // The context serves both directions, so it is released only after the second loop, and outside
  // the timed span.
  miconv_relase(&context);
  if (std::string(reinterpret_cast<char*>(sjis.data()), sjis_size) != text) std::fputs("ours: no round trip\n", stderr);
  return {std::chrono::duration<double>(middle - start).count(), std::chrono::duration<double>(end - middle).count()};
}

double run_iconv(iconv_t cd, const char* in, size_t in_size, char* out, size_t out_size, size_t texts, size_t& made) {
  const auto start = Clock::now();
  for (size_t i = 0; i < texts; ++i) {
    char* from = const_cast<char*>(in);
    char* to = out;
    size_t from_left = in_size, to_left = out_size;
    // Puts the descriptor back in its initial state, so that each repetition starts alike.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // iconv advances the pointers and lowers the counts it is given, which is why they are set
    // anew in each repetition.
    iconv(cd, &from, &from_left, &to, &to_left);
    made = out_size - to_left;
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

Pass run_glibc(const std::string& text, size_t texts) {
  iconv_t to_euc = iconv_open("EUC-JP", "SHIFT_JIS"), back = iconv_open("SHIFT_JIS", "EUC-JP");
  std::vector<char> euc(kTextSize * 2), sjis(kTextSize * 2);
  size_t euc_size = 0, sjis_size = 0;
  Pass pass{};
  pass.to_euc = run_iconv(to_euc, text.data(), text.size(), euc.data(), euc.size(), texts, euc_size);
  pass.back = run_iconv(back, euc.data(), euc_size, sjis.data(), sjis.size(), texts, sjis_size);
  iconv_close(to_euc);
  iconv_close(back);
  if (std::string(sjis.data(), sjis_size) != text) std::fputs("glibc: no round trip\n", stderr);
  return pass;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
  const std::string text = generated_text();
  // Rounds down to whole texts: the text fills all 20480 bytes, so 100 megabytes make 5120
  // repetitions and 1 megabyte makes 51.
  const size_t texts = megabytes * 1024 * 1024 / text.size();
  std::vector<double> ours_to, ours_back, glibc_to, glibc_back;
  for (int round = 0; round < 3; ++round) {
    const Pass ours = run_ours(text, texts);
    const Pass glibc = run_glibc(text, texts);
    ours_to.push_back(ours.to_euc);
    ours_back.push_back(ours.back);
    glibc_to.push_back(glibc.to_euc);
    glibc_back.push_back(glibc.back);
  }
  std::printf("%zu texts of %zu bytes\n", texts, text.size());
  std::printf("Shift JIS to EUC: ours %.3f s, iconv %.3f s, iconv / ours %.2f\n", median(ours_to), median(glibc_to),
              median(glibc_to) / median(ours_to));
  std::printf("EUC to Shift JIS: ours %.3f s, iconv %.3f s, iconv / ours %.2f\n", median(ours_back),
              median(glibc_back), median(glibc_back) / median(ours_back));
  return 0;
}
