// Converted sections for the independent decoder: each case writes its
// source section and its converted section into the dump folder and a line
// of sections.txt; decode_sections.py reads them back by the layouts and
// compares the texts through Python's codecs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "forms/engine/formdefs/sections/lists.h"
#include "forms/engine/formdefs/sections/pools.h"
#include "forms/engine/formdefs/tests/sections/section_run.h"
#include "testing/temp_dir.h"

namespace formdefs {
namespace {

using namespace formdefs::testing;

// Shift JIS texts: letters, half-width katakana, kanji.
const std::vector<Bytes>& sample_texts() {
  static const std::vector<Bytes> texts = {bytes_of("ABC"), bytes_of("\xb1\xb2\xb3"),
                                           bytes_of("\x88\x9f\x88\xa0"), bytes_of("X\x8a\xbf\x8e\x9aY\xb4")};
  return texts;
}

Bytes in_kind(uint8_t kind, const Bytes& sjis) { return kind == 3 ? iconv_bytes("EUC-JP", "SHIFT_JIS", sjis) : sjis; }

// Section 34: the head, one entry per text, the 0x00-ended texts.
Bytes string_table(uint8_t kind) {
  const auto& texts = sample_texts();
  const auto head = static_cast<uint16_t>(4 + 4 * texts.size());
  Bytes entries, strings;
  for (const Bytes& t : texts) {
    entries = cat({entries, {0, 0}, be({static_cast<uint16_t>(head + strings.size())})});
    strings = cat({strings, in_kind(kind, t), {0}});
  }
  return cat({be({head, static_cast<uint16_t>((strings.size() + 3) / 4 * 4)}), entries, strings});
}

// Section 62: records whose int16 at +0 is 4 plus the text area.
Bytes text_records(uint8_t kind) {
  Bytes out;
  for (const Bytes& sjis : sample_texts()) {
    const Bytes t = in_kind(kind, sjis);
    out = cat({out, be({static_cast<uint16_t>(4 + t.size())}), {0, 0}, t});
  }
  return out;
}

// Section 21: names (all within the budget of 8).
Bytes names(uint8_t kind) {
  Bytes out;
  for (const Bytes& sjis : sample_texts()) {
    const Bytes t = in_kind(kind, sjis);
    out = cat({out, {static_cast<uint8_t>(13 + t.size()), 0}, Bytes(6, 0), bytes_of("NAME"), {static_cast<uint8_t>(t.size())}, t});
  }
  return cat({out, Bytes(4, 0xFF)});
}

// Section 30: a head whose three texts (byte 1 bits 7, 6, 5) are the first
// three sample texts, each an int16 length and the text.
Bytes long_texts(uint8_t kind) {
  Bytes texts;
  std::vector<uint16_t> offsets;
  for (size_t i = 0; i < 3; ++i) {
    const Bytes t = in_kind(kind, sample_texts()[i]);
    offsets.push_back(static_cast<uint16_t>(16 + texts.size()));
    texts = cat({texts, be({static_cast<uint16_t>(t.size())}), t, Bytes(t.size() % 2, 0)});
  }
  return cat({{0, 0xE0, 0, 0}, be({offsets[0], offsets[1], offsets[2]}), Bytes(6, 0), texts});
}

int32_t convert_pool30(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                       FormDefContext* context, FormDefError* error) {
  std::vector<PoolReference> references(8);
  std::vector<uint16_t> order(8);
  uint32_t offsets[kSectionCount] = {};
  PoolWork work{references.data(), order.data(), 8, offsets, offsets, 0};
  const int32_t count = fccollectpool30(input, length, output, settings, context, error, &work);
  if (count < 0) return count;
  return fcconvpool30(input, length, output, settings, context, error, &work);
}

TEST(SectionDumpTest, WritesConvertedSectionsForTheDecoder) {
  namespace fs = std::filesystem;
  // The decoding test names its own folder; a plain run of the suite
  // writes into one of its own, so the two never share files.
  testing_support::TempDir own;
  const char* named = std::getenv("FORMDEFS_SECTION_DUMP");
  const fs::path folder = named != nullptr ? fs::path(named) : own.path() / "sections";
  fs::create_directories(folder);
  std::ofstream manifest(folder / "sections.txt");
  using Walker = int32_t (*)(const uint8_t*, uint32_t, WalkOutput*, ConvSettings*, FormDefContext*, FormDefError*);
  const struct {
    const char* name;
    uint8_t section;
    Walker walker;
    Bytes (*build)(uint8_t);
  } kinds[] = {{"strings", 34, fcwalkstrings, string_table},
               {"records", 62, fcwalktextrecs, text_records},
               {"names", 21, fcconvnames, names},
               {"texts", 30, convert_pool30, long_texts}};
  for (const auto& k : kinds) {
    for (const uint8_t pair : {0x43, 0x34, 0x45, 0x46}) {
      const Bytes source = k.build(pair >> 4);
      SectionRun run(k.section);
      run.settings.code_pair = pair;
      run.settings.type_mask = 0xFFFF;
      ASSERT_GE(k.walker(source.data(), static_cast<uint32_t>(source.size()), &run.output, &run.settings,
                         &run.context, &run.error),
                0)
          << k.name << " " << int(pair);
      const std::string name = std::string(k.name) + "_" + std::to_string(pair >> 4) + "to" + std::to_string(pair & 15);
      std::ofstream(folder / (name + ".src"), std::ios::binary)
          .write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
      const Bytes out = run.produced();
      std::ofstream(folder / (name + ".out"), std::ios::binary)
          .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
      manifest << name << " " << int(k.section) << " " << (pair >> 4) << " " << (pair & 15) << "\n";
    }
  }
}

}  // namespace
}  // namespace formdefs
