// The spool of the text writer's pages read back as it was written, bit
// for bit: page starts and ends, and runs whose linear parts, colours and
// glyph places take every form of the records (kept or left out, floats
// or doubles, one y for all or one a glyph, zeros of either sign), their
// glyph numbers and clusters found again from their texts; a spool cut
// short or holding an unknown record reads as damaged.
#include "outside/pdfdrawing/run_spool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using meta2pdf::RunSpoolReader;
using meta2pdf::RunSpoolWriter;
using meta2pdf::ShapedRun;
using meta2pdf::ShapedSegment;
using meta2pdf::SpoolEntry;
using meta2pdf::SpoolRecord;

cairo_scaled_font_t* font_at(uintptr_t n) { return reinterpret_cast<cairo_scaled_font_t*>(n * 64); }

// The test's character map: a number from the font and the character.
unsigned long glyph_of(cairo_scaled_font_t* font, uint32_t character) {
  return reinterpret_cast<uintptr_t>(font) / 64 * 100000 + character;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A segment of `font` whose glyphs are the characters of `utf8` at
// `places` (x, y pairs), each the one of its character, as the text
// writer takes them.
ShapedSegment segment(uintptr_t font, const std::string& utf8, const std::vector<double>& places) {
  ShapedSegment s;
  s.font = font_at(font);
  s.utf8 = utf8;
  const char* text = s.utf8.data();
  for (size_t i = 0; i + 1 < places.size(); i += 2) {
    const char* next = g_utf8_next_char(text);
    s.glyphs.push_back({glyph_of(s.font, g_utf8_get_char(text)), places[i], places[i + 1]});
    s.clusters.push_back({static_cast<int>(next - text), 1});
    text = next;
  }
  return s;
}

struct SpooledRun {
  const char* name;
  cairo_matrix_t matrix;
  double rgb[3];
  std::vector<ShapedSegment> segments;
};

void expect_same_run(const SpooledRun& written, const SpoolEntry& read) {
  SCOPED_TRACE(written.name);
  ASSERT_EQ(read.kind, SpoolRecord::kRun);
  const double* w = &written.matrix.xx;
  const double* r = &read.matrix.xx;
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(same_bits(w[i], r[i])) << "matrix part " << i << ": " << r[i];
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(same_bits(written.rgb[i], read.rgb[i])) << "colour part " << i;
  ASSERT_EQ(read.run.segments.size(), written.segments.size());
  for (size_t s = 0; s < written.segments.size(); ++s) {
    const ShapedSegment& a = written.segments[s];
    const ShapedSegment& b = read.run.segments[s];
    EXPECT_EQ(b.font, a.font);
    EXPECT_EQ(b.utf8, a.utf8);
    ASSERT_EQ(b.glyphs.size(), a.glyphs.size());
    ASSERT_EQ(b.clusters.size(), a.clusters.size());
    for (size_t g = 0; g < a.glyphs.size(); ++g) {
      SCOPED_TRACE(g);
      EXPECT_EQ(b.glyphs[g].index, a.glyphs[g].index);
      EXPECT_TRUE(same_bits(b.glyphs[g].x, a.glyphs[g].x)) << b.glyphs[g].x;
      EXPECT_TRUE(same_bits(b.glyphs[g].y, a.glyphs[g].y)) << b.glyphs[g].y;
      EXPECT_EQ(b.clusters[g].num_bytes, a.clusters[g].num_bytes);
      EXPECT_EQ(b.clusters[g].num_glyphs, a.clusters[g].num_glyphs);
    }
  }
}

const std::string kKanji = "\xE5\x93\x81\xE5\x90\x8D";  // 品名

std::vector<SpooledRun> runs() {
  const double third = 1.0 / 3;
  return {
      {"upright, one y", {1, 0, 0, 1, 72.5, 700.25}, {0, 0, 0}, {segment(1, "A001", {0, 0, 7.25, 0, 14.5, 0, 21.75, 0})}},
      {"the colour of the run before", {1, 0, 0, 1, 100, 100}, {0, 0, 0}, {segment(1, "x", {0.5, -1.25})}},
      {"another colour", {1, 0, 0, 1, 100, 100}, {0.2, third, 1}, {segment(1, "xy", {0, 0, 5.25, 0})}},
      {"places no float holds", {1, 0, 0, 1, third, 1e300}, {0.2, third, 1},
       {segment(2, kKanji, {third, 0.1, 10.5, 0.1})}},
      {"a y of its own a glyph", {1, 0, 0, 1, 0, 0}, {0.2, third, 1}, {segment(2, kKanji + "z", {0, 0, 10, 2.5, 20, 5})}},
      {"y of either zero", {1, 0, 0, 1, -0.0, 0}, {0.2, third, 1}, {segment(2, "ab", {0, 0, 1, -0.0})}},
      {"a y of its own, no float", {1, 0, 0, 1, 0, 0}, {0.2, third, 1}, {segment(2, "ab", {0, 0.1, 1, 0.2})}},
      {"a turned linear part", {0, -1, 1, 0, 50, 60}, {0.2, third, 1}, {segment(1, "ab", {0, 0, 3, 0})}},
      {"a linear part with a negative zero", {1, -0.0, 0, 1, 50, 60}, {0.2, third, 1}, {segment(1, "a", {0, 0})}},
      {"segments of two fonts, one empty", {1, 0, 0, 1, 5, 6}, {1, 0, 0},
       {segment(1, "ab", {0, 0, 1, 0}), segment(2, "", {}), segment(3, kKanji, {2, 0, 12, 0})}},
      {"a text longer than its glyphs", {1, 0, 0, 1, 5, 6}, {1, 0, 0}, {segment(1, "abc", {0, 0})}},
      {"no segments", {1, 0, 0, 1, 5, 6}, {1, 0, 0}, {}},
  };
}

// The runs on two pages, written and read back through a file.
TEST(RunSpool, ReadsBackWhatWasWritten) {
  const std::vector<SpooledRun> spooled = runs();
  const cairo_matrix_t page_matrix{1, 0, 0, -1, 0, 841.88};
  RunSpoolWriter writer;
  std::string bytes;
  writer.page_start(bytes, 595.27, 841.88, page_matrix);
  for (size_t i = 0; i < spooled.size(); ++i) {
    if (i == spooled.size() / 2) {
      writer.page_end(bytes);
      writer.page_start(bytes, 400, 300, {1, 0, 0, 1, 0, 0});
    }
    ShapedRun run;
    run.segments = spooled[i].segments;
    writer.run(bytes, spooled[i].matrix, spooled[i].rgb, run);
  }
  writer.page_end(bytes);
  // An upright run of the colour before, its glyphs on one line at places
  // floats hold: its place, a segment's head and text, a float a glyph and
  // one y (the glyphs themselves take 24 bytes each, their clusters 8).
  RunSpoolWriter sizes;
  std::string size;
  sizes.run(size, spooled[0].matrix, spooled[0].rgb, ShapedRun{spooled[0].segments});
  size.clear();
  sizes.run(size, spooled[0].matrix, spooled[0].rgb, ShapedRun{spooled[0].segments});
  EXPECT_EQ(size.size(), 2 + 16 + 4 + 17 + 4 + 4 * 4 + 8u);

  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::rewind(file);
  RunSpoolReader reader(file, glyph_of);
  SpoolEntry entry;
  ASSERT_TRUE(reader.next(&entry));
  EXPECT_EQ(entry.kind, SpoolRecord::kPageStart);
  EXPECT_EQ(entry.width, 595.27);
  EXPECT_EQ(entry.height, 841.88);
  EXPECT_EQ(entry.matrix.yy, -1);
  EXPECT_EQ(entry.matrix.y0, 841.88);
  for (size_t i = 0; i < spooled.size(); ++i) {
    if (i == spooled.size() / 2) {
      ASSERT_TRUE(reader.next(&entry));
      EXPECT_EQ(entry.kind, SpoolRecord::kPageEnd);
      ASSERT_TRUE(reader.next(&entry));
      EXPECT_EQ(entry.kind, SpoolRecord::kPageStart);
      EXPECT_EQ(entry.width, 400);
    }
    ASSERT_TRUE(reader.next(&entry)) << spooled[i].name;
    expect_same_run(spooled[i], entry);
  }
  ASSERT_TRUE(reader.next(&entry));
  EXPECT_EQ(entry.kind, SpoolRecord::kPageEnd);
  EXPECT_FALSE(reader.next(&entry));
  EXPECT_FALSE(reader.damaged());
  std::fclose(file);
}

TEST(RunSpool, ASpoolCutShortOrOfAnUnknownRecordIsDamaged) {
  RunSpoolWriter writer;
  std::string bytes;
  writer.page_start(bytes, 595.27, 841.88, {1, 0, 0, 1, 0, 0});
  const std::vector<SpooledRun> spooled = runs();
  writer.run(bytes, spooled[3].matrix, spooled[3].rgb, ShapedRun{spooled[3].segments});
  const size_t whole = bytes.size();
  struct Case {
    const char* name;
    std::string bytes;
    int records;  // read before the damage
  };
  const Case cases[] = {
      {"cut in a page start", bytes.substr(0, 20), 0},
      {"cut in a run's places", bytes.substr(0, whole - 3), 1},
      {"cut in a run's text", bytes.substr(0, whole - 27), 1},
      {"cut in a run's head", bytes.substr(0, whole - 40), 1},
      {"an unknown record", bytes + '\x07', 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), file);
    std::rewind(file);
    RunSpoolReader reader(file, glyph_of);
    SpoolEntry entry;
    int read = 0;
    while (reader.next(&entry)) ++read;
    EXPECT_EQ(read, c.records);
    EXPECT_TRUE(reader.damaged());
    std::fclose(file);
  }
}

// A figure reads back as it was spooled; one cut short, of no kind or
// with more dashes than a line has is damaged.
TEST(RunSpool, AFigureReadsBackWholeOrDamaged) {
  meta2pdf::Figure figure;
  figure.kind = meta2pdf::Figure::Kind::kPath;
  figure.stroked = true;
  figure.cap = 1;
  figure.join = 1;
  figure.width = 1.5;
  figure.dashes = {9, 3, 3, 3};
  figure.line_rgb[0] = 0.75;
  figure.fill_pattern = 0;
  figure.fill_rgb[2] = 0.25;
  figure.elements = {{0, 50, 301.88}, {2, 50, 375.164}, {2, 56.7157, 381.88}, {2, 65, 381.88}, {3, 0, 0}};
  RunSpoolWriter writer;
  std::string bytes;
  writer.figure(bytes, figure);
  auto read_back = [](const std::string& spooled, SpoolEntry* entry) {
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    std::fwrite(spooled.data(), 1, spooled.size(), file);
    std::rewind(file);
    RunSpoolReader reader(file, glyph_of);
    const bool read = reader.next(entry);
    const bool damaged = reader.damaged();
    std::fclose(file);
    return read && !damaged;
  };
  SpoolEntry entry;
  ASSERT_TRUE(read_back(bytes, &entry));
  EXPECT_EQ(entry.kind, SpoolRecord::kFigure);
  const meta2pdf::Figure& read = entry.figure;
  EXPECT_EQ(read.kind, figure.kind);
  EXPECT_TRUE(read.stroked);
  EXPECT_EQ(read.cap, 1);
  EXPECT_EQ(read.join, 1);
  EXPECT_EQ(read.width, 1.5);
  EXPECT_EQ(read.dashes, figure.dashes);
  EXPECT_EQ(read.line_rgb[0], 0.75);
  EXPECT_EQ(read.fill_pattern, 0);
  EXPECT_EQ(read.fill_rgb[2], 0.25);
  ASSERT_EQ(read.elements.size(), figure.elements.size());
  for (size_t i = 0; i < figure.elements.size(); ++i) {
    EXPECT_EQ(read.elements[i].type, figure.elements[i].type);
    EXPECT_EQ(read.elements[i].x, figure.elements[i].x);
    EXPECT_EQ(read.elements[i].y, figure.elements[i].y);
  }
  std::string no_kind = bytes, many_dashes = bytes;
  no_kind[1] = 9;
  many_dashes[1 + 2 + 8 + 8] = 7;   // after the kinds, cap, join and width
  for (const std::string& damaged : {bytes.substr(0, bytes.size() - 5), no_kind, many_dashes})
    EXPECT_FALSE(read_back(damaged, &entry));
}

}  // namespace
