// Every UCS-2 unit and all of code page 932 through ExZqCodStrConv,
// against glibc's iconv and Python's codecs. Differences are intended and
// asserted one by one.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "forms/platform/tests/text_test_support.h"
#include "platform/os/codepages/charset_converter.h"
#include "testing/local_processes.h"
#include "testing/temp_dir.h"

namespace {

using text_testing::Bytes;

// Converts one character with the platform's CharsetConverter and returns its bytes, or nothing
// when the status is anything but done. A converter is opened once per thread for each pair of
// names and kept, since the tests ask for tens of thousands of conversions with the same few
// pairs.
std::optional<Bytes> glibc(const char* to, const char* from, const Bytes& input) {
  static thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<platform::os::CharsetConverter>>
      open;
  auto& converter = open[{to, from}];
  if (!converter) converter = std::make_unique<platform::os::CharsetConverter>(to, from);
  // The kept converter may have stopped inside the previous input, so its state is cleared before
  // each use; otherwise a refused input could change the next answer.
  converter->reset();
  const char* in = reinterpret_cast<const char*>(input.data());
  size_t in_left = input.size();
  // Sixteen bytes are ample for the single character each caller passes.
  char buffer[16];
  char* out = buffer;
  size_t out_left = sizeof buffer;
  if (converter->convert(in, in_left, out, out_left) != platform::os::CharsetConverter::Status::kDone) {
    return std::nullopt;
  }
  return Bytes(buffer, out);
}

// Python's answers, one record per input: a length byte (255 when the codec
// refuses) and the bytes.
std::vector<std::optional<Bytes>> python_answers(const std::string& script) {
  testing_support::TempDir folder;
  const std::string program = folder.file("answers.py"), answers = folder.file("answers.bin");
  // The stream is a temporary, so the program is flushed and closed at the end of this statement,
  // before Python opens it.
  std::ofstream(program) << "import sys\nout = open(sys.argv[1], 'wb')\n"
                         << "def put(f):\n"
                         << "    try:\n        b = f()\n        out.write(bytes([len(b)]) + b)\n"
                         << "    except (UnicodeError, ValueError):\n        out.write(bytes([255]))\n"
                         << script;
  testing_support::command_output("python3 " + program + " " + answers);
  std::ifstream file(answers, std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::optional<Bytes>> records;
  for (size_t at = 0; at < all.size();) {
    const uint8_t length = static_cast<uint8_t>(all[at++]);
    if (length == 255) {
      records.emplace_back();
    } else {
      records.emplace_back(Bytes(all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(at + length)));
      at += length;
    }
  }
  return records;
}

class CodePageReference : public text_testing::JapaneseContext {
 protected:
  // Ours, or nothing when the request fails.
  std::optional<Bytes> ours(uint8_t from, uint8_t to, const Bytes& source) {
    uint8_t target[32];
    ZqCodConvRequest request{};
    request.source_code = from;
    request.target_code = to;
    request.source = source.data();
    request.source_length = static_cast<uint32_t>(source.size());
    request.target = target;
    if (ExZqCodStrConv(context(), &request) != 0) return std::nullopt;
    // A successful request must also have read the whole input, so a two-byte code that was only
    // half used is reported even when its output looks right.
    EXPECT_EQ(request.consumed, source.size());
    return Bytes(target, target + request.produced);
  }
};

// U+3042 becomes 30 42 in big-endian order and 42 30 in little-endian order.
Bytes unit_bytes(uint16_t unit, bool big_endian) {
  return big_endian ? Bytes{static_cast<uint8_t>(unit >> 8), static_cast<uint8_t>(unit)}
                    : Bytes{static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8)};
}

bool surrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

TEST_F(CodePageReference, EveryUcs2UnitToUtf8AndBack) {
  const auto python = python_answers("for u in range(0x10000):\n    put(lambda: chr(u).encode('utf-8'))\n");
  // The loop indexes the answers by unit, so a script that failed or stopped early must end the
  // test here.
  ASSERT_EQ(python.size(), 0x10000u);
  for (uint32_t u = 0; u < 0x10000; ++u) {
    const uint16_t unit = static_cast<uint16_t>(u);
    const auto from_little = ours(7, 8, unit_bytes(unit, false));
    const auto from_big = ours(6, 8, unit_bytes(unit, true));
    ASSERT_TRUE(from_little && from_big);
    ASSERT_EQ(*from_little, *from_big) << std::hex << u;
    const auto reference = glibc("UTF-8", "UCS-2BE", unit_bytes(unit, true));
    if (surrogate(u)) {
      // A lone surrogate is written as its own three bytes; glibc and
      // Python refuse it.
      EXPECT_FALSE(reference) << std::hex << u;
      EXPECT_FALSE(python[u]) << std::hex << u;
      // The first byte is fixed because each surrogate starts with the hex digit D. For 0xD800 the
      // middle six bits are 0x20 and the low six are 0, which gives ED A0 80; 0xDFFF gives ED BF
      // BF.
      EXPECT_EQ(*from_little, (Bytes{0xED, static_cast<uint8_t>(0x80 | ((u >> 6) & 0x3F)),
                                     static_cast<uint8_t>(0x80 | (u & 0x3F))}));
      continue;
    }
    ASSERT_TRUE(reference && python[u]) << std::hex << u;
    EXPECT_EQ(*from_little, *reference) << std::hex << u;
    EXPECT_EQ(*from_little, *python[u]) << std::hex << u;
    // The way back starts from glibc's bytes, not ours, so an error made alike in both directions
    // can't cancel itself out. Surrogates never get here and have no return check.
    EXPECT_EQ(ours(8, 7, *reference), unit_bytes(unit, false)) << std::hex << u;
    EXPECT_EQ(ours(8, 6, *reference), unit_bytes(unit, true)) << std::hex << u;
  }
}

TEST_F(CodePageReference, AllOfCodePage932ToUcs2) {
  // The 60 lead bytes leave 196 single codes and make 60 x 256 = 15360 pairs. The same ranges
  // stand in the Python script below and must be changed together with these.
  auto lead = [](int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); };
  std::vector<Bytes> inputs;
  for (int b = 0; b < 256; ++b) {
    if (!lead(b)) inputs.push_back({static_cast<uint8_t>(b)});
  }
  for (int b = 0; b < 256; ++b) {
    if (!lead(b)) continue;
    // Second bytes that can't complete a character are included on purpose, as they exercise the
    // default character below.
    for (int t = 0; t < 256; ++t) inputs.push_back({static_cast<uint8_t>(b), static_cast<uint8_t>(t)});
  }
  const auto python = python_answers(
      "lead = lambda b: 0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC\n"
      "codes = [bytes([b]) for b in range(256) if not lead(b)]\n"
      "codes += [bytes([b, t]) for b in range(256) if lead(b) for t in range(256)]\n"
      "for c in codes:\n    put(lambda: c.decode('cp932').encode('utf-16-le'))\n");
  // This compares only the counts. The order, single bytes first and then pairs by lead byte, must
  // also be the same on both sides, because answers are matched by index.
  ASSERT_EQ(python.size(), inputs.size());
  int refused = 0;
  for (size_t i = 0; i < inputs.size(); ++i) {
    const Bytes& code = inputs[i];
    const auto little = ours(255, 7, code);
    ASSERT_TRUE(little);
    // Here iconv only swaps the two bytes of our own little-endian answer, so this checks that
    // code 0 agrees with code 255 and that the big-endian output matches.
    EXPECT_EQ(ours(0, 6, code), glibc("UCS-2BE", "UCS-2LE", *little));
    const auto reference = glibc("UCS-2LE", "CP932", code);
    const bool platform_byte = code.size() == 1 && (code[0] == 0x80 || code[0] == 0xA0 || code[0] >= 0xFD);
    if (!python[i]) {
      // Bytes that form no character: the code page's default character,
      // without a failure, where both references refuse.
      EXPECT_FALSE(reference);
      // FB 30 is U+30FB in little-endian order. A bad pair gives this one unit for both of its
      // bytes.
      EXPECT_EQ(*little, (Bytes{0xFB, 0x30})) << std::hex << int(code[0]) << " " << int(code.back());
      ++refused;
      continue;
    }
    EXPECT_EQ(*little, *python[i]) << std::hex << int(code[0]) << " " << int(code.back());
    if (platform_byte) {
      EXPECT_FALSE(reference) << "glibc leaves out the platform's own single bytes";
    } else {
      EXPECT_EQ(little, reference) << std::hex << int(code[0]) << " " << int(code.back());
    }
  }
  // Guards against the refusal branch silently never running.
  EXPECT_GT(refused, 0);
}

TEST_F(CodePageReference, EveryUcs2UnitToCodePage932) {
  const auto python = python_answers("for u in range(0x10000):\n    put(lambda: chr(u).encode('cp932'))\n");
  ASSERT_EQ(python.size(), 0x10000u);
  int duplicates = 0;
  for (uint32_t u = 0; u < 0x10000; ++u) {
    const uint16_t unit = static_cast<uint16_t>(u);
    const auto converted = ours(7, 255, unit_bytes(unit, false));
    // The optional values are compared whole, so both byte orders must convert to the same code or
    // fail together.
    EXPECT_EQ(ours(6, 0, unit_bytes(unit, true)), converted);
    if (surrogate(u)) {
      // Unlike the conversion to UTF-8, which writes a lone surrogate out, this one has to fail.
      EXPECT_FALSE(converted);
      continue;
    }
    const auto reference = glibc("CP932", "UCS-2LE", unit_bytes(unit, false));
    // Five units, as many as the single bytes set apart in the decoding test; only Python can
    // serve as the reference for them.
    const bool platform_unit = u == 0x80 || (u >= 0xF8F0 && u <= 0xF8F3);
    if (platform_unit) {
      EXPECT_FALSE(reference);
      EXPECT_EQ(converted, python[u]) << std::hex << u;
      continue;
    }
    // Otherwise as glibc: without a character the request fails with -2.
    EXPECT_EQ(converted, reference) << std::hex << u;
    if (converted != python[u]) {
      // Where Python differs: glibc's best-fit characters (yen sign,
      // overline, em dash), which Python refuses, and the characters with
      // two codes, where Python takes the NEC row (0xED, 0xEE) and glibc
      // the IBM one (0xFA to 0xFC).
      if (python[u]) {
        // Python has a code here, so ours must have one too before its first byte can be looked
        // at.
        ASSERT_TRUE(converted) << std::hex << u;
        EXPECT_GE((*converted)[0], 0xFA) << std::hex << u;
        EXPECT_TRUE((*python[u])[0] == 0xED || (*python[u])[0] == 0xEE) << std::hex << u;
        ++duplicates;
      } else {
        EXPECT_TRUE(u == 0xA5 || u == 0x203E || u == 0x2014) << std::hex << u;
      }
    }
  }
  // A lower bound shows that the characters with two codes were really met; without it the loop
  // would also pass if the two references never differed.
  EXPECT_GT(duplicates, 300);
}

}  // namespace
