// Generated Shift JIS text (ASCII, half-width kana, hiragana and kanji of
// JIS level 1) converted to UTF-8 and back in 16 KB requests through
// ExZqCodStrConv, and through glibc iconv (CP932 and UTF-8) with the same
// pieces. Each conversion runs three times, ours and glibc's in turn; the
// medians and the ratio iconv time / ours are printed for each way.
//
//   bench_text_conversions [MB]      (default 100)
#include <iconv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "forms/platform/printplatform.h"

namespace {

// Generates a Shift JIS text, cuts it into requests at character starts, and times the same
// requests through ExZqCodStrConv and iconv, first to UTF-8 and then back. main shares one context
// between all runs of the first converter, while each iconv run opens and closes its own
// descriptor inside the timed part. The way back converts the UTF-8 text the first way left, so
// that text is compared with iconv's before it is cut again. A failed conversion or a difference
// ends the program before any result is printed.
constexpr size_t kRequest = 16 * 1024;
constexpr int kRuns = 3;

// The fixed seed gives the same text on every run. A two-byte character begun on the last byte
// runs one past size, which the reserve allows for.
std::vector<uint8_t> generate_sjis(size_t size) {
  std::vector<uint8_t> text;
  text.reserve(size + 2);
  std::mt19937 random(7);
  while (text.size() < size) {
    const unsigned pick = random() % 10;
    if (pick < 4) {
      text.push_back(static_cast<uint8_t>(0x20 + random() % 0x5F));
    } else if (pick == 4) {
      // 0xA1 to 0xDF, the one-byte kana; pieces() must step over these as single bytes.
      text.push_back(static_cast<uint8_t>(0xA1 + random() % 0x3F));
    } else if (pick < 7) {
      text.push_back(0x82);
      text.push_back(static_cast<uint8_t>(0x9F + random() % 0x53));
    } else {
      // JIS rows 0x30 to 0x4E, cells 0x21 to 0x7E, as Shift JIS.
      const unsigned row = 0x30 + random() % 0x1F, cell = 0x21 + random() % 0x5E;
      // Two JIS rows share one lead byte: odd rows take the lower trail bytes, even rows the
      // upper. Row 0x30, cell 0x21 gives 0x9E, raised to 0x9F below, with lead 0x88; row 0x31,
      // cell 0x21 gives 0x89 0x40.
      unsigned trail = (row & 1) != 0 ? cell + 0x1F : cell + 0x7D;
      // 0x7F is not a trail byte in Shift JIS, so everything from there on moves up by one.
      if (trail > 0x7E) ++trail;
      unsigned lead = ((row - 0x21) >> 1) + 0x81;
      if (lead > 0x9F) lead += 0x40;
      text.push_back(static_cast<uint8_t>(lead));
      text.push_back(static_cast<uint8_t>(trail));
    }
  }
  return text;
}

// Piece boundaries at character starts, at most kRequest bytes apart.
std::vector<size_t> pieces(const std::vector<uint8_t>& text, bool utf8) {
  // The result holds one entry more than there are pieces: piece i runs from starts[i] to starts[i
  // + 1], and the last entry is the text's size.
  std::vector<size_t> starts{0};
  size_t at = 0;
  while (at < text.size()) {
    size_t end = std::min(at + kRequest, text.size());
    if (end < text.size()) {
      if (utf8) {
        while ((text[end] & 0xC0) == 0x80) --end;
      } else {
        // Walk characters to the last start within the piece.
        size_t walk = at;
        // A Shift JIS trail byte can look like a lead byte or ASCII, so the cut cannot be found by
        // stepping back from end as in UTF-8; the walk starts at a known character start. If a
        // two-byte character starts at offset 16383 of a piece, the piece ends there and the next
        // one begins with it.
        while (true) {
          const uint8_t b = text[walk];
          const size_t step = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 2 : 1;
          if (walk + step > end) break;
          walk += step;
        }
        end = walk;
      }
    }
    starts.push_back(end);
    at = end;
  }
  return starts;
}

using Clock = std::chrono::steady_clock;

template <typename Convert>
double timed(Convert&& convert) {
  const auto start = Clock::now();
  convert();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Returns the bytes written. The pieces' results are laid end to end in out, each placed by the
// sum of produced so far.
size_t ours(ExZqTbl* context, uint8_t from, uint8_t to, const std::vector<uint8_t>& source,
            const std::vector<size_t>& starts, std::vector<uint8_t>& out) {
  size_t written = 0;
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    ZqCodConvRequest request{};
    request.source_code = from;
    request.target_code = to;
    request.source = source.data() + starts[i];
    request.source_length = static_cast<uint32_t>(starts[i + 1] - starts[i]);
    request.target = out.data() + written;
    if (ExZqCodStrConv(context, &request) != 0) {
      std::fprintf(stderr, "conversion %d -> %d failed at piece %zu\n", from, to, i);
      std::exit(1);
    }
    written += request.produced;
  }
  return written;
}

size_t with_iconv(const char* to, const char* from, const std::vector<uint8_t>& source,
                  const std::vector<size_t>& starts, std::vector<uint8_t>& out) {
  iconv_t cd = iconv_open(to, from);
  size_t written = 0;
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(source.data() + starts[i]));
    size_t in_left = starts[i + 1] - starts[i];
    char* put = reinterpret_cast<char*>(out.data() + written);
    size_t out_left = out.size() - written;
    // A piece that ended inside a character would make iconv return -1 here, as would a full
    // output buffer, so the cuts from pieces() matter to both converters.
    if (iconv(cd, &in, &in_left, &put, &out_left) == static_cast<size_t>(-1)) {
      std::fprintf(stderr, "iconv %s -> %s failed at piece %zu\n", from, to, i);
      std::exit(1);
    }
    // iconv moves put past what it wrote, so the distance from the buffer's start is the new
    // total.
    written = static_cast<size_t>(reinterpret_cast<uint8_t*>(put) - out.data());
  }
  iconv_close(cd);
  return written;
}

// Takes a copy, so sorting leaves the caller's run order alone; of three times it returns the
// second smallest.
double median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
  uint32_t error = 0;
  ExZqTbl* context = ExZqModOpen(&error);
  if (context == nullptr) {
    std::fprintf(stderr, "no context: error %u\n", error);
    return 1;
  }
  const std::vector<uint8_t> sjis = generate_sjis(megabytes << 20);
  const std::vector<size_t> sjis_pieces = pieces(sjis, false);
  // On average ten picks make 15 bytes of Shift JIS and 22 of UTF-8, a little under the 3/2
  // reserved. Filling the buffers here also touches their memory before any clock starts.
  std::vector<uint8_t> utf8(sjis.size() * 3 / 2 + kRequest * 2, 1);
  std::vector<uint8_t> back(sjis.size() + kRequest, 1);
  std::vector<uint8_t> reference(utf8.size(), 1);

  std::vector<double> ours_to, glibc_to, ours_back, glibc_back;
  size_t utf8_length = 0;
  for (int run = 0; run < kRuns; ++run) {
    ours_to.push_back(timed([&] { utf8_length = ours(context, 0, 8, sjis, sjis_pieces, utf8); }));
    glibc_to.push_back(timed([&] { with_iconv("UTF-8", "CP932", sjis, sjis_pieces, reference); }));
  }
  // This must come before the second loop, which reuses reference for iconv's Shift JIS output.
  if (std::memcmp(utf8.data(), reference.data(), utf8_length) != 0) {
    std::fprintf(stderr, "the UTF-8 texts differ\n");
    return 1;
  }
  // Drops the filler behind the converted text, which would otherwise be cut into pieces and
  // converted too.
  utf8.resize(utf8_length);
  const std::vector<size_t> utf8_pieces = pieces(utf8, true);
  size_t back_length = 0;
  for (int run = 0; run < kRuns; ++run) {
    ours_back.push_back(timed([&] { back_length = ours(context, 8, 255, utf8, utf8_pieces, back); }));
    glibc_back.push_back(timed([&] { with_iconv("CP932", "UTF-8", utf8, utf8_pieces, reference); }));
  }
  if (back_length != sjis.size() || std::memcmp(back.data(), sjis.data(), sjis.size()) != 0) {
    std::fprintf(stderr, "the Shift JIS text did not come back\n");
    return 1;
  }
  std::printf("%zu MB in %zu requests\n", megabytes, sjis_pieces.size() - 1);
  std::printf("Shift JIS -> UTF-8: ours %.3f s, iconv %.3f s, ratio %.2f\n", median(ours_to), median(glibc_to),
              median(glibc_to) / median(ours_to));
  std::printf("UTF-8 -> Shift JIS: ours %.3f s, iconv %.3f s, ratio %.2f\n", median(ours_back), median(glibc_back),
              median(glibc_back) / median(ours_back));
  ExZqModClose(context);
  return 0;
}
