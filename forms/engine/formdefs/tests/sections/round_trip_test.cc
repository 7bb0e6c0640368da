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
      // The letters lie in three separate runs in these kinds, so each run needs its own base: 'I'
      // is 0xC9, but 'J' is 0xD1 and not 0xCA. Everything else, "~" and "#" included, becomes the
      // blank 0x40, one byte per character.
      if (c >= 'A' && c <= 'I') out.push_back(static_cast<uint8_t>(0xC1 + c - 'A'));
      else if (c >= 'J' && c <= 'R') out.push_back(static_cast<uint8_t>(0xD1 + c - 'J'));
      else if (c >= 'S' && c <= 'Z') out.push_back(static_cast<uint8_t>(0xE2 + c - 'S'));
      else if (c >= '0' && c <= '9') out.push_back(static_cast<uint8_t>(0xF0 + c - '0'));
      else out.push_back(0x40);
    } else if (c == '~') {
      // Kind 3 needs two bytes for the katakana, so "A~B" takes four bytes there and three in the
      // other kinds. Fixtures therefore have to derive lengths, offsets and padding from the size
      // of the result.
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

using PoolStep = int32_t (*)(const uint8_t*, uint32_t, WalkOutput*, ConvSettings*, FormDefContext*, FormDefError*,
                             PoolWork*);
using SectionStep = std::function<int32_t(SectionRun&, const Bytes&)>;

// Adapts a walker that needs nothing beyond the section bytes and the state held in the run. The
// pointer is captured by value, so the returned step stays valid after this call.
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
  // A run of two or more goes completely, a lone 0xFF stays: {5, 0xFF, 0xFF} becomes {5}, while
  // {5, 0xFF} is unchanged. A section of nothing but 0xFF bytes, at least two, ends up empty.
  if (section.size() - end > 1) section.resize(end);
  return section;
}

// Sets up one direction of a round trip; both passes must be given the same file kind. The run's
// section has to be set already, because the type mask is looked up by it.
void configure(SectionRun& run, uint8_t file_kind, bool writing) {
  const uint8_t memory_kind = file_kind == 4 ? 3 : 4;
  const uint8_t file_form = file_kind <= 2 ? 1 : 2;
  // The source kind is in the high nibble and the target kind in the low one. A file of kind 4 is
  // read with 0x43 and written with 0x34; one of kind 0 is read with 0x04 and written with 0x40.
  run.settings.code_pair = static_cast<uint8_t>(writing ? memory_kind << 4 | file_kind : file_kind << 4 | memory_kind);
  run.settings.source_number_form = writing ? 2 : file_form;
  run.settings.target_number_form = writing ? file_form : 2;
  run.settings.type_mask = kDirectoryB[run.settings.section].type_mask & 0xFC00;
  run.settings.list_text_class = 1;
  if (writing) run.writing();
}

// One fixture: `file` builds the section's bytes for a code kind, with `n` writing its int16
// values, and `walker` is run in both directions, so it must take everything that depends on the
// direction from the run.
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
         // The walker is told the number of records, here one for every 8 bytes: a six-character
         // name and an int16.
         return fcwalkarray(in.data(), static_cast<uint32_t>(in.size()), &r.output, 10, static_cast<uint32_t>(in.size() / 8),
                            &r.settings, &r.context, &r.error);
       }},
      {"kind 2, items with the 20-byte extension", 10,
       [&](uint8_t k, auto n) {
         // Byte 0 of a record is its own length, and the bytes given here add up to 32 and 16. A
         // field added to a record must be counted there too.
         return cat({{32, 0, 4, 0}, n({1}), {0, 0}, n({2}), e(k, "X"), {0}, n({3}), Bytes(6, 0), n({4, 5}), Bytes(4, 0),
                     e(k, "ABCD"), {16, 0, 2, 0}, n({6}), {0, 0}, n({7}), e(k, "Y"), {0}, e(k, "Z"), {0}, n({8})});
       },
       plain(fcwalkvariant)},
      {"kind 3, head and counted elements", 23,
       [&](uint8_t k, auto n) {
         // The 26 covers a 16-byte head, two 4-byte elements and the 0xFFFF. The second record's
         // 18 likewise counts a terminator, but it is left out here because the result is compared
         // after trimming.
         return cat({n({26}), Bytes(6, 0), e(k, "NAME01"), {0, 0}, n({1, 2, 3, 4}), {0xFF, 0xFF}, n({18}), Bytes(6, 0),
                     e(k, "NAME02"), {0, 0}});
       },
       plain(fcwalkheaded)},
      {"kind 4, section 20 lists", 20,
       [&](uint8_t k, auto n) {
         // 48 is the size of the head, where the first list begins, and 68 is where the second
         // begins: the 20 bytes between hold four int16, one more, "X" with its zero byte, and
         // "ABC" filled with 0xFF to eight bytes.
         return cat({Bytes(4, 0), e(k, "SECTION2"), n({48, 0, 0, 0, 0, 0, 68}), Bytes(22, 0), n({1, 2, 3, 4}), n({3}),
                     e(k, "X"), {0}, e(k, "ABC"), Bytes(5, 0xFF), n({9}), {0, 0}, n({5, 6}), n({3, 7}), e(k, "DEF")});
       },
       plain(fcwalklists)},
      {"kind 8, names", 21,
       [&](uint8_t k, auto) {
         // Byte 0 is the record length and byte 12 the name length with its zero byte: 13 + 6 = 19
         // and 13 + 3 = 16. Both names are short enough not to be cut, as a cut name could not
         // return.
         return cat({{19, 0}, Bytes(6, 0), e(k, "NAME"), {6}, e(k, "ABCDE"), {0}, {16, 1}, Bytes(6, 0), e(k, "WIDE"),
                     {3}, e(k, "XY"), {0}});
       },
       plain(fcconvnames)},
      {"kind 12, section 31", 31,
       [&](uint8_t k, auto n) {
         // Six bytes, or seven in kind 3, so the odd length and its padding byte occur in the file
         // for kind 3 and in memory for kind 4.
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
         // Rounded up to a multiple of 4: 4 + 3 = 7 bytes give 8, and the 5 + 3 of kind 3 stay 8.
         // The file itself ends with the second text, without the rounding bytes.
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
         // The head is 12 + 20 = 32 bytes, which is also the first int16; the 8 and 16 characters
         // after it are the only list data.
         return cat({n({32, 0, 0, 0, 0, 0}), Bytes(20, 0), e(k, "RECORD01"), e(k, "LISTTEXT16CHARSX")});
       },
       plain(fcwalklists)},
      {"kind 18, string table of section 61", 61,
       [&](uint8_t k, auto n) { return cat({n({12, 4, 0, 0}), {0, 0}, n({12}), e(k, "#Q"), {0}}); },
       plain(fcwalkstrings)},
  };
  // The first body is 8 + 28 + 2 = 38 bytes, so the group directory's 0x8000 | 38 names the second
  // one. That body's 22 includes a terminator that is trimmed away here.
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
      // Results above zero carry warnings, such as a changed text length, and are accepted; only a
      // negative one is a failure.
      ASSERT_GE(f.walker(read, file), 0) << f.what << " kind " << int(kind);
      const Bytes memory = trimmed(read.produced());
      SectionRun write(f.section);
      configure(write, kind, true);
      // Writing resolves references against section 12 in its memory form. Widening adds 20 bytes
      // to each head, so the second body moves from 38 to 58, and 0x8000 | 58 can only be turned
      // back into 0x8000 | 38 with these widened bodies.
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

// The pools: the sections that address them (item list, attribute
// records, section 18) are given as the driver has placed them, in the
// output's order: little-endian with the file's offsets when reading,
// big-endian with the memory's offsets when writing.
struct PoolPass : SectionRun {
  // `work` points into these vectors and the two offset arrays, so a pass must not be copied,
  // moved or have its vectors resized once built. The 16 given to `work` is the size of both.
  std::vector<PoolReference> references = std::vector<PoolReference>(16);
  std::vector<uint16_t> order = std::vector<uint16_t>(16);
  uint32_t old_offsets[kSectionCount] = {};
  uint32_t new_offsets[kSectionCount] = {};
  PoolWork work{};

  PoolPass(uint8_t section, uint8_t kind, bool writing) : SectionRun(section) {
    configure(*this, kind, writing);
    old_offsets[10] = 500;
    // The two offsets of section 11 change places between the passes: a reference of 1006 in the
    // file is 906 in memory and has to come back as 1006.
    old_offsets[11] = writing ? 900 : 1000;
    new_offsets[11] = writing ? 1000 : 900;
    work = {references.data(), order.data(), 16, old_offsets, new_offsets, 0};
  }
  // Both steps share `work` and must see the same input, collect first. If collect fails, its
  // negative result is returned and nothing is converted.
  int32_t run(PoolStep collect, PoolStep convert, const Bytes& input) {
    const auto length = static_cast<uint32_t>(input.size());
    const int32_t count = collect(input.data(), length, &output, &settings, &context, &error, &work);
    if (count < 0) return count;
    return convert(input.data(), length, &output, &settings, &context, &error, &work);
  }
};

// The int16 fields at `fields` of every `stride` bytes swapped.
Bytes swapped(Bytes bytes, uint32_t stride, std::initializer_list<uint32_t> fields) {
  // A remainder shorter than a stride is left alone. Stride 2 with field 0 swaps every int16.
  for (size_t at = 0; at + stride <= bytes.size(); at += stride) {
    for (const uint32_t f : fields) std::swap(bytes[at + f], bytes[at + f + 1]);
  }
  return bytes;
}

TEST(RoundTripTest, PoolsReturnToTheirFileBytes) {
  for (const uint8_t kind : {4, 3, 0}) {
    const uint8_t blank = kind <= 2 ? 0x40 : 0x20;
    // Section 11: "HELLO" (alnum, odd: a blank follows) and a mixed text
    // that two items share.
    const Bytes hello = text_in(kind, "HELLO"), mixed = text_in(kind, "A~B");
    const Bytes texts = cat({hello, {blank}, mixed, Bytes(mixed.size() % 2, blank)});
    const auto len = static_cast<uint16_t>(mixed.size());
    const Bytes records = {4, 0, 4, 0, 4, 0, 2, 0, 4, 0, 4, 0};
    // The first and third items share the text at 1006, after "HELLO" and its blank, and come
    // before and after the item at 1000, so the list is not in text order.
    const Bytes list = cat({le({500, 1006, 0, 0, 0, len, 0, 0}), le({504, 1000, 0, 0, 0, 5, 0, 0}),
                            le({508, 1006, 0, 0, 0, len, 0, 0}), le({0xFFFF}), Bytes(14, 0)});
    PoolPass read(11, kind, false);
    read.placed(10, records);
    read.placed(9, list);
    ASSERT_GE(read.run(fccollecttexts, fcconvtexts, texts), 0) << int(kind);
    ASSERT_NE(read.produced(), texts) << int(kind);  // the memory form differs
    PoolPass write(11, kind, true);
    write.placed(10, records);
    // The list is taken after the read pass has rewritten its offsets and lengths, then swapped to
    // the big-endian form of a written file.
    write.placed(9, swapped(read.placed(9), 2, {0}));
    ASSERT_GE(write.run(fccollecttexts, fcconvtexts, read.produced()), 0) << int(kind);
    EXPECT_EQ(write.produced(), texts) << int(kind);
    EXPECT_EQ(write.placed(9), swapped(list, 2, {0})) << int(kind);

    // Section 15: declared widths of 8 without prefixes, two attributes
    // sharing an entry.
    const Bytes entry = cat({text_in(kind, "A~BC"), Bytes(8 - text_in(kind, "A~BC").size(), blank)});
    // "A~BC" is four bytes, or five in kind 3, so it fits the width of 8 in either form and only
    // the number of blanks changes.
    const Bytes pool15 = cat({entry, text_in(kind, "WXYZ0123")});
    const Bytes attributes = cat({{0, 0, 0x80, 0}, le({0, 0}), Bytes(8, 0), {0, 0, 0x80, 0}, le({0, 8}), Bytes(8, 0),
                                  {0, 0, 0x80, 0}, le({0, 0}), Bytes(8, 0)});
    const Bytes items = cat({le({500, 0x8000, 0, 0, 0, 8, 0, 0}), le({504, 0x8010, 0, 0, 0, 8, 0, 0}),
                             le({508, 0x8020, 0, 0, 0, 8, 0, 0}), le({0xFFFF}), Bytes(14, 0)});
    const Bytes types = {4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0};
    PoolPass read15(15, kind, false);
    read15.header_byte(29, 0x08);
    read15.placed(9, items);
    read15.placed(10, types);
    read15.placed(14, attributes);
    ASSERT_GE(read15.run(fccollectpool15, fcconvpool15, pool15), 0) << int(kind);
    ASSERT_NE(read15.produced(), pool15) << int(kind);
    PoolPass write15(15, kind, true);
    write15.header_byte(29, 0x08);
    write15.placed(9, swapped(items, 2, {0}));
    write15.placed(10, types);
    // Only the pool offset at +6 is swapped; the flags in byte 2 are a single byte.
    write15.placed(14, swapped(read15.placed(14), 16, {6}));
    ASSERT_GE(write15.run(fccollectpool15, fcconvpool15, read15.produced()), 0) << int(kind);
    EXPECT_EQ(write15.produced(), pool15) << int(kind);

    // Section 19: a section 18 record naming two alnum elements.
    const Bytes pool19 = cat({{5, 0}, text_in(kind, "ABC"), {4, 0}, text_in(kind, "DE")});
    const Bytes attribute19 = cat({{0, 0, 0x10, 0}, Bytes(10, 0), le({0})});
    // The record is 20 bytes: flags at +2, the element count 2 in byte 6 and the pool offset at
    // +8.
    const Bytes record18 = cat({{0, 0}, le({0x4000}), {0, 0, 2, 0}, le({0, 0, 0}), Bytes(6, 0)});
    PoolPass read19(19, kind, false);
    read19.placed(9, cat({le({500, 0x8000, 0, 0, 0, 3, 0, 0}), le({0xFFFF}), Bytes(14, 0)}));
    read19.placed(10, {2, 0, 2, 0});
    read19.placed(14, attribute19);
    read19.placed(18, record18);
    ASSERT_GE(read19.run(fccollectpool19, fcconvpool19, pool19), 0) << int(kind);
    PoolPass write19(19, kind, true);
    write19.placed(9, swapped(read19.placed(9), 2, {0}));
    write19.placed(10, {2, 0, 2, 0});
    write19.placed(14, swapped(attribute19, 16, {14}));
    write19.placed(18, swapped(read19.placed(18), 20, {2, 8}));
    ASSERT_GE(write19.run(fccollectpool19, fcconvpool19, read19.produced()), 0) << int(kind);
    EXPECT_EQ(write19.produced(), pool19) << int(kind);

    // Section 30: texts named by its head only.
    const Bytes text30 = text_in(kind, "TEXT~");
    // The first text starts at 16, after the head. The second starts at 18 + 5 + 1 = 24, or 18 + 6
    // + 0 = 24 in kind 3.
    const Bytes pool30 = cat({{0, 0xC0, 0, 0}, be({16, static_cast<uint16_t>(18 + text30.size() + text30.size() % 2), 0}),
                              Bytes(6, 0), be({static_cast<uint16_t>(text30.size())}), text30,
                              Bytes(text30.size() % 2, 0), be({2}), text_in(kind, "OK")});
    PoolPass read30(30, kind, false);
    ASSERT_GE(read30.run(fccollectpool30, fcconvpool30, pool30), 0) << int(kind);
    PoolPass write30(30, kind, true);
    // The references sit in the pool's own head, so the read output already carries the ones this
    // pass needs.
    ASSERT_GE(write30.run(fccollectpool30, fcconvpool30, read30.produced()), 0) << int(kind);
    EXPECT_EQ(write30.produced(), pool30) << int(kind);
  }
}

TEST(RoundTripTest, DescribedRowsReturnWithTheirZonedFields) {
  // One leading row (alnum 4) and rows of a zoned 3 and a national 2.
  const auto column = [](uint16_t width, uint8_t type) { return cat({Bytes(2, 0), be({width}), {type}, Bytes(11, 0)}); };
  // After the two counts come 16-byte units, a head before each group of columns, so one swap with
  // stride 16 from byte 4 reaches every width.
  const Bytes description = cat({be({1, 2}), Bytes(16, 0), column(4, 0), Bytes(16, 0), column(3, 1), column(2, 5)});
  for (const uint8_t kind : {4, 3, 0}) {
    // The last byte has a different zone from the digits before it, 0xD3 or 0x53, and must be
    // converted as part of a number, not as text.
    const Bytes zoned = kind <= 2 ? Bytes{0xF1, 0xF2, 0xD3} : Bytes{0x31, 0x32, 0x53};
    const Bytes national = kind == 3 ? Bytes{0xB0, 0xA1} : kind == 4 ? Bytes{0x88, 0x9F} : Bytes{0x40, 0x40};
    Bytes head(8, 0);
    put_be32(head, 0, 4);
    // A repeated row is 3 + 2 = 5 bytes, so the 10 bytes after the leading row of 4 make two rows.
    put_be32(head, 4, 5);
    const Bytes file = cat({head, text_in(kind, "ROW1"), zoned, national, zoned, national});
    SectionRun read(25);
    configure(read, kind, false);
    read.input(69, description);
    ASSERT_GE(fcconvrows(file.data(), static_cast<uint32_t>(file.size()), &read.output, &read.settings, &read.context,
                         &read.error),
              0)
        << int(kind);
    SectionRun write(25);
    configure(write, kind, true);
    // The description in memory: its counts and column widths little-endian.
    write.input(69, cat({swapped(Bytes(description.begin(), description.begin() + 4), 2, {0}),
                         swapped(Bytes(description.begin() + 4, description.end()), 16, {2})}));
    const Bytes memory = read.produced();
    ASSERT_GE(fcconvrows(memory.data(), static_cast<uint32_t>(memory.size()), &write.output, &write.settings,
                         &write.context, &write.error),
              0)
        << int(kind);
    EXPECT_EQ(write.produced(), file) << int(kind);
  }
}

}  // namespace
}  // namespace formdefs
