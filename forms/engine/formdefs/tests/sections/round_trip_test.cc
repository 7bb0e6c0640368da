// Every conversion kind read from a file of code kind 4, 3, 0, 1 or 2 into
// memory (Shift JIS, or EUC for a Shift JIS file, integers little-endian)
// and written back: the file's bytes return where every text fits.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "forms/engine/formdefs/sections/lists.h"
#include "forms/engine/formdefs/sections/pools.h"
#include "forms/engine/formdefs/tests/sections/section_run.h"

namespace formdefs {
namespace {

using namespace formdefs::testing;

// The texts of a fixture in a file code kind: capitals and digits, "~" a
// half-width katakana, "#" a kanji (neither in YMK fixtures).
Bytes text_in(uint8_t kind, const std::string& logical) {
  Bytes out;
  for (const char c : logical) {
    if (kind <= 2) {
      if (c >= 'A' && c <= 'I') out.push_back(static_cast<uint8_t>(0xC1 + c - 'A'));
      else if (c >= 'J' && c <= 'R') out.push_back(static_cast<uint8_t>(0xD1 + c - 'J'));
      else if (c >= 'S' && c <= 'Z') out.push_back(static_cast<uint8_t>(0xE2 + c - 'S'));
      else if (c >= '0' && c <= '9') out.push_back(static_cast<uint8_t>(0xF0 + c - '0'));
      else out.push_back(0x40);
    } else if (c == '~') {
      if (kind == 3) out.push_back(0x8E);
      out.push_back(0xB1);
    } else if (c == '#') {
      const Bytes kanji = kind == 3 ? Bytes{0xB0, 0xA1} : Bytes{0x88, 0x9F};
      out.insert(out.end(), kanji.begin(), kanji.end());
    } else {
      out.push_back(static_cast<uint8_t>(c));
    }
  }
  return out;
}

using SectionStep = std::function<int32_t(SectionRun&, const Bytes&)>;

SectionStep plain(int32_t (*walker)(const uint8_t*, uint32_t, WalkOutput*, ConvSettings*, FormDefContext*, FormDefError*)) {
  return [walker](SectionRun& run, const Bytes& in) {
    return walker(in.data(), static_cast<uint32_t>(in.size()), &run.output, &run.settings, &run.context,
                  &run.error);
  };
}

// The driver trims a section's trailing 0xFF bytes (all but a single one)
// before its walker sees it.
Bytes trimmed(Bytes section) {
  size_t end = section.size();
  while (end > 0 && section[end - 1] == 0xFF) --end;
  if (section.size() - end > 1) section.resize(end);
  return section;
}

void configure(SectionRun& run, uint8_t file_kind, bool writing) {
  const uint8_t memory_kind = file_kind == 4 ? 3 : 4;
  const uint8_t file_form = file_kind <= 2 ? 1 : 2;
  run.settings.code_pair = static_cast<uint8_t>(writing ? memory_kind << 4 | file_kind : file_kind << 4 | memory_kind);
  run.settings.source_number_form = writing ? 2 : file_form;
  run.settings.target_number_form = writing ? file_form : 2;
  run.settings.type_mask = kDirectoryB[run.settings.section].type_mask & 0xFC00;
  run.settings.list_text_class = 1;
  if (writing) run.writing();
}

struct RoundTrip {
  const char* what;
  uint8_t section;
  std::function<Bytes(uint8_t kind, Bytes (*n)(std::initializer_list<uint16_t>))> file;
  SectionStep walker;
};

TEST(RoundTripTest, SectionsReturnToTheirFileBytes) {
  const auto e = text_in;
  const RoundTrip fixtures[] = {
      {"kind 1, name table", 7, [&](uint8_t k, auto n) { return cat({e(k, "GROUP1"), n({0x1234}), e(k, "ITEM22"), n({7})}); },
       [](SectionRun& r, const Bytes& in) {
         return fcwalkarray(in.data(), static_cast<uint32_t>(in.size()), &r.output, 10, static_cast<uint32_t>(in.size() / 8),
                            &r.settings, &r.context, &r.error);
       }},
      {"kind 2, items with the 20-byte extension", 10,
       [&](uint8_t k, auto n) {
         return cat({{32, 0, 4, 0}, n({1}), {0, 0}, n({2}), e(k, "X"), {0}, n({3}), Bytes(6, 0), n({4, 5}), Bytes(4, 0),
                     e(k, "ABCD"), {16, 0, 2, 0}, n({6}), {0, 0}, n({7}), e(k, "Y"), {0}, e(k, "Z"), {0}, n({8})});
       },
       plain(fcwalkvariant)},
      {"kind 3, head and counted elements", 23,
       [&](uint8_t k, auto n) {
         return cat({n({26}), Bytes(6, 0), e(k, "NAME01"), {0, 0}, n({1, 2, 3, 4}), {0xFF, 0xFF}, n({18}), Bytes(6, 0),
                     e(k, "NAME02"), {0, 0}});
       },
       plain(fcwalkheaded)},
      {"kind 4, section 20 lists", 20,
       [&](uint8_t k, auto n) {
         return cat({Bytes(4, 0), e(k, "SECTION2"), n({48, 0, 0, 0, 0, 0, 68}), Bytes(22, 0), n({1, 2, 3, 4}), n({3}),
                     e(k, "X"), {0}, e(k, "ABC"), Bytes(5, 0xFF), n({9}), {0, 0}, n({5, 6}), n({3, 7}), e(k, "DEF")});
       },
       plain(fcwalklists)},
      {"kind 8, names", 21,
       [&](uint8_t k, auto) {
         return cat({{19, 0}, Bytes(6, 0), e(k, "NAME"), {6}, e(k, "ABCDE"), {0}, {16, 1}, Bytes(6, 0), e(k, "WIDE"),
                     {3}, e(k, "XY"), {0}});
       },
       plain(fcconvnames)},
      {"kind 12, section 31", 31,
       [&](uint8_t k, auto n) {
         const Bytes text = e(k, "HELLO~");
         // An odd text is followed by one 0x00 byte.
         return cat({n({7}), {1, 2}, n({static_cast<uint16_t>(text.size())}), text, Bytes(text.size() % 2, 0)});
       },
       plain(fcconvtext31)},
      {"kind 13, group directory", 6, [&](uint8_t k, auto n) { return cat({e(k, "GROUPA"), n({0}), e(k, "GROUPB"), n({0x8000 | 38})}); },
       plain(fcwalkgroupdir)},
      {"kind 14, string table", 34,
       [&](uint8_t k, auto n) {
         const Bytes first = cat({e(k, "A~B"), {0}}), second = cat({e(k, "CD"), {0}});
         const auto total = static_cast<uint16_t>((first.size() + second.size() + 3) / 4 * 4);
         return cat({n({12, total}), {0, 0}, n({12}), {0, 0}, n({static_cast<uint16_t>(12 + first.size())}), first,
                     second});
       },
       plain(fcwalkstrings)},
      {"kind 15, section 22 of older files", 22,
       [&](uint8_t k, auto n) { return cat({{0, 0}, n({1}), e(k, "TEXT0001"), e(k, "TEXT0002")}); }, plain(fcwalkheaded)},
      {"kind 16, records with texts", 62,
       [&](uint8_t k, auto n) {
         // Text areas as the widening rule makes them: 4 or 5 bytes take 8.
         return cat({n({12}), {1, 2}, e(k, "A~BC"), Bytes(k == 3 ? 3 : 4, 0), n({12}), {3, 4}, e(k, "WXYZ"),
                     Bytes(4, 0)});
       },
       plain(fcwalktextrecs)},
      {"kind 17, six lists", 66,
       [&](uint8_t k, auto n) {
         return cat({n({32, 0, 0, 0, 0, 0}), Bytes(20, 0), e(k, "RECORD01"), e(k, "LISTTEXT16CHARSX")});
       },
       plain(fcwalklists)},
      {"kind 18, string table of section 61", 61,
       [&](uint8_t k, auto n) { return cat({n({12, 4, 0, 0}), {0, 0}, n({12}), e(k, "#Q"), {0}}); },
       plain(fcwalkstrings)},
  };
  const Bytes bodies = cat({be({38}), Bytes(6, 1), be({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}), {0xFF, 0xFF},
                            be({22}), Bytes(6, 2), be({1, 2, 3, 4, 5, 6})});
  for (const RoundTrip& f : fixtures) {
    for (const uint8_t kind : {4, 3, 0, 1, 2}) {
      const bool ymk = kind <= 2;
      Bytes file = f.file(kind, be);
      if (ymk && (f.section == 31 || f.section == 34 || f.section == 61 || f.section == 62)) {
        // The YMK variants take the fixture's letters only.
        for (uint8_t& b : file) {
          if (b == 0xB1 || b == 0x88 || b == 0x9F) b = 0xC1;
        }
      }
      SectionRun read(f.section);
      configure(read, kind, false);
      read.input(12, bodies);
      ASSERT_GE(f.walker(read, file), 0) << f.what << " kind " << int(kind);
      const Bytes memory = trimmed(read.produced());
      SectionRun write(f.section);
      configure(write, kind, true);
      write.input(12, [&] {
        SectionRun widen(12);
        widen.input(12, bodies);
        fcwalkheaded(bodies.data(), static_cast<uint32_t>(bodies.size()), &widen.output, &widen.settings,
                     &widen.context, &widen.error);
        return trimmed(widen.produced());
      }());
      ASSERT_GE(f.walker(write, memory), 0) << f.what << " kind " << int(kind);
      EXPECT_EQ(trimmed(write.produced()), file) << f.what << " kind " << int(kind);
    }
  }
}

}  // namespace
}  // namespace formdefs
