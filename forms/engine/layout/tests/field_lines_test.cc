// The lines and hyperlink of a field: the written run's extent as a table,
// and fields of the command stream with underlines, strike-outs and links
// flushed to the PDF device, rendered without antialiasing and measured,
// their link annotations read with qpdf --json.
#include <cmath>

#include "forms/engine/command_stream/command_stream.h"
#include "forms/engine/command_stream/stream_writer.h"
#include "forms/engine/layout/tests/layout_fixture.h"
#include "forms/engine/pdf/tests/raster.h"

namespace {

using namespace engine_testing;
using formengine::CharField;
using formengine::put_counted_record;
using formengine::put_value_record;

class FieldLines : public LayoutSession {
 protected:
  // A field of the command stream at (x, y): 10.5 points, a line of 1/6
  // inch, `width` wide; an alphanumeric item unless `national`.
  static std::vector<uint8_t> field_at(int32_t x, int32_t y, int32_t width, bool national = false) {
    std::vector<uint8_t> stream;
    put_value_record(stream, 8, national ? 1 : 2);
    put_value_record(stream, 24, 105);
    put_value_record(stream, 56, 105);
    put_value_record(stream, 22, 1050);
    put_value_record(stream, 19, 525);
    put_value_record(stream, 97, 1200);
    put_value_record(stream, 20, y);
    put_value_record(stream, 17, x);
    put_value_record(stream, 6, width);
    return stream;
  }
  static void text(std::vector<uint8_t>& stream, const std::string& t) {
    put_counted_record(stream, 31, t.data(), static_cast<uint32_t>(t.size()));
  }
  int32_t flush(const std::vector<uint8_t>& stream) {
    formengine::Zelct* session = block(handle_);
    return zqfwr000_write(ctx(), ditbl(), &session->work, stream.data(), static_cast<uint32_t>(stream.size()));
  }
  Raster page() {
    Raster r = render_page(output(), dir_.file("page"));
    EXPECT_GT(r.width, 0);
    return r;
  }
  static int x_px(int32_t x) { return px(page_x(x)); }
  static int y_px(int32_t y) { return px(y / 100.0 + 14.17); }
  // The dark rows of column x between two positions, as runs (first row,
  // length).
  static std::vector<std::pair<int, int>> runs(const Raster& r, int x, int32_t from, int32_t to) {
    std::vector<std::pair<int, int>> found;
    for (int y = y_px(from); y < y_px(to); ++y) {
      if (r.at(x, y) >= 128) continue;
      if (!found.empty() && found.back().first + found.back().second == y) ++found.back().second;
      else found.push_back({y, 1});
    }
    return found;
  }
};

TEST_F(FieldLines, ExtentOfTheWrittenRun) {
  struct Case {
    const char* what;
    std::string text;
    uint32_t run_start, run_count;
    int from, to;  // the entries whose cells the extent spans, -1 none
  } cases[] = {
      {"leading and trailing blanks of a line left out", "  AB  ", 0, 6, 2, 4},
      {"trailing blanks kept before more ink", "AB  C", 0, 4, 0, 4},
      {"blanks before a line break end the ink", "AB  \nC", 0, 4, 0, 2},
      {"a run after ink keeps its leading blanks", "A  B", 1, 3, 1, 4},
      {"a run after a line break loses them", "A\n  B", 2, 3, 4, 5},
      {"blanks only at the start of a line: nothing", "   ", 0, 3, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CharField f = field(7200, 7200, 21000);
    f.fld_kind = 2;
    formengine::CharCtlTbl* table = build(f, c.text);
    ASSERT_NE(table, nullptr);
    table->run_start = c.run_start;
    table->run_count = c.run_count;
    int32_t start = 0, end = 0;
    // The run's cells from cur_x, 525 each.
    table->cur_x = 7200 + 525 * static_cast<int32_t>(c.run_start);
    table->end_x = table->cur_x + 525 * static_cast<int32_t>(c.run_count);
    for (uint32_t i = 0; i < table->char_count; ++i) {
      formengine::CharCtlEntry& e = table->entries[i];
      e.advance = e.glyph_w = 525;
      // As a rectangle field classes its line-break character.
      if (e.code[0] == '\n') e.cls = formengine::kCharLineBreak;
    }
    const int32_t result = formengine::zqfchr201_strendpos(ditbl(), f, *table, &start, &end);
    if (c.from < 0) {
      EXPECT_EQ(result, -1);
      continue;
    }
    ASSERT_EQ(result, 0);
    EXPECT_EQ(start, 7200 + 525 * c.from);
    EXPECT_EQ(end, 7200 + 525 * c.to);
  }
  // The empty parts of the first and last cells: half at each side, or
  // the whole at the end the characters are not placed from.
  CharField f = field(7200, 7200, 21000);
  formengine::CharCtlTbl* table = build(f, "AB");
  for (uint32_t i = 0; i < 2; ++i) table->entries[i].advance = 720, table->entries[i].glyph_w = 520;
  table->run_start = 0;
  table->run_count = 2;
  table->cur_x = 7200;
  table->end_x = 7200 + 1440;
  for (const auto& [cell_left, from_right, start_at, end_at] :
       std::initializer_list<std::tuple<uint8_t, uint8_t, int32_t, int32_t>>{
           {0, 0, 7300, 8540}, {1, 0, 7200, 8440}, {1, 1, 7400, 8640}}) {
    table->cell_left = cell_left;
    table->from_right = from_right;
    int32_t start = 0, end = 0;
    ASSERT_EQ(formengine::zqfchr201_strendpos(ditbl(), f, *table, &start, &end), 0);
    EXPECT_EQ(start, start_at) << int{cell_left} << int{from_right};
    EXPECT_EQ(end, end_at) << int{cell_left} << int{from_right};
  }
}

TEST_F(FieldLines, UtfCutAfterTheLastWholeCharacter) {
  const std::string a3 = "\xE3\x81\x82";  // あ
  struct Case {
    std::string text;
    size_t kept;
  } cases[] = {
      {std::string(255, 'x'), 255},         {std::string(300, 'x'), 255},
      {std::string(254, 'x') + a3, 254},    {std::string(253, 'x') + a3 + "yy", 253},
      {std::string(252, 'x') + a3 + "y", 255}, {"\xF0\x9F\x98\x80", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(formengine::utf8_cut(c.text, 255), c.kept) << c.text.size();
}

TEST_F(FieldLines, UnderlinesOfThirtyAndSixtyUnits) {
  // A normal underline (kind 1) and a bold one (kind 3) under 10.5-point
  // national characters: 30 and 105 x 60 / 105 units.
  std::vector<uint8_t> stream = field_at(7200, 7200, 21000, true);
  put_value_record(stream, 15, 1);
  text(stream, kKan + kKan + kKan);
  std::vector<uint8_t> bold = field_at(7200, 14400, 21000, true);
  put_value_record(bold, 15, 3);
  text(bold, kKan + kKan + kKan);
  stream.insert(stream.end(), bold.begin(), bold.end());
  ASSERT_EQ(flush(stream), 0) << status();
  finish();
  const Raster r = page();
  const Box word = box_of(boxes(), "漢漢漢");
  const int x = px((word.x_min + word.x_max) / 2);
  const auto thin = runs(r, x, 7200, 8700);
  const auto thick = runs(r, x, 14400, 15900);
  ASSERT_FALSE(thin.empty());
  ASSERT_FALSE(thick.empty());
  // The glyphs stand above the line: the last run of the column is it.
  EXPECT_NEAR(thin.back().second, 2.5, 1);     // 0.3 points at 600 dpi
  EXPECT_NEAR(thick.back().second, 5, 1);      // 0.6 points
  EXPECT_LE(thin.back().first, y_px(7200 + 1200));
  // Under the written characters only: 3 x 10.5 points from the field's x.
  const int y = thin.back().first;
  EXPECT_NEAR(r.dark_in_row(y, x_px(6000), x_px(12000)), px(31.5), 2);
}

TEST_F(FieldLines, StrikeOutsOverTheTextAndTheWholeField) {
  // Kind 0x40 (code 32 bit 4) spans the field's 21,000 units; kind 0x04
  // (bit 0) the two written characters; 0x08 (bit 1) is two lines r / 12
  // above and below the single one's place.
  // The PDF device takes line decorations from its open on.
  ASSERT_NE(ditbl()->prinf->features & formengine::kFeatureDecoration, 0u);
  std::vector<uint8_t> stream = field_at(7200, 7200, 21000);
  put_value_record(stream, 32, 0x10);
  text(stream, "AB");
  for (const auto& [y, kind] : {std::pair{14400, 1}, std::pair{21600, 2}}) {
    std::vector<uint8_t> more = field_at(7200, y, 21000);
    put_value_record(more, 32, kind);
    text(more, "AB");
    stream.insert(stream.end(), more.begin(), more.end());
  }
  ASSERT_EQ(flush(stream), 0) << status();
  finish();
  const Raster r = page();
  auto struck = [&](int32_t top) {
    // The row of the line: the first dark row of a column past the glyphs.
    for (int y = y_px(top); y < y_px(top + 1200); ++y)
      if (r.dark_in_row(y, x_px(7200), x_px(7200 + 21000)) > px(20)) return y;
    return -1;
  };
  const int whole = struck(7200);
  ASSERT_GT(whole, 0);
  EXPECT_NEAR(r.dark_in_row(whole, x_px(6000), x_px(30000)), px(210), 2);
  // Single: across the two characters (2 x 5.25 points) only.
  const auto single_runs = runs(r, x_px(7200 + 100), 14400, 15600);
  ASSERT_FALSE(single_runs.empty());
  int single_row = -1;
  for (int y = y_px(14400); y < y_px(15600) && single_row < 0; ++y)
    if (r.dark_in_row(y, x_px(6000), x_px(30000)) > px(9)) single_row = y;
  ASSERT_GT(single_row, 0);
  EXPECT_NEAR(r.dark_in_row(single_row, x_px(6000), x_px(30000)), px(10.5), 2);
  // Double: two lines (rows dark across the text); 10.5-point half-width
  // characters are 1,050 high, so they lie 2 x 87 units apart.
  std::vector<int> rows;
  for (int y = y_px(21600); y < y_px(22800); ++y)
    if (r.dark_in_row(y, x_px(6000), x_px(30000)) > px(9)) {
      if (rows.empty() || y > rows.back() + 1) rows.push_back(y);
      else rows.back() = y;
    }
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NEAR(rows[1] - rows[0], px(1.74), 1);
}

// A field turned by a quarter (its full-width characters by 90 degrees):
// the underline turns with it around the bottom left of its first cell,
// a vertical line as long as the text.
TEST_F(FieldLines, LinesTurnWithTheField) {
  std::vector<uint8_t> upright = field_at(7200, 7200, 21000, true);
  put_value_record(upright, 15, 1);
  text(upright, kKan + kKan);
  ASSERT_EQ(flush(upright), 0) << status();
  std::vector<uint8_t> turned = field_at(7200, 7200, 21000, true);
  put_value_record(turned, 81, 90);
  put_value_record(turned, 15, 1);
  text(turned, kKan + kKan);
  ASSERT_EQ(flush(turned), 0) << status();
  const auto lines = recorded("lnes");
  ASSERT_EQ(lines.size(), 2u);
  auto points = [](const std::string& line) {
    std::vector<double> p;
    std::string list = value(line, "points");
    for (size_t at = 0; at < list.size();) {
      size_t used = 0;
      p.push_back(std::stod(list.substr(at), &used));
      at += used + 1;
    }
    return p;
  };
  const std::vector<double> a = points(lines[0]);
  const std::vector<double> b = points(lines[1]);
  ASSERT_EQ(a.size(), 4u);
  ASSERT_EQ(b.size(), 4u);
  EXPECT_DOUBLE_EQ(a[1], a[3]) << "upright: horizontal";
  EXPECT_DOUBLE_EQ(b[0], b[2]) << "turned: vertical";
  EXPECT_NEAR(std::abs(b[3] - b[1]), std::abs(a[2] - a[0]), 0.01) << "as long as the text";
  // (x, y) goes to (x0 - y0 + y, y0 - x + x0) around (x0, y0), the field's
  // x and the bottom of its line; in PDF's upward space the y differences
  // change sign.
  const double x0 = 72, y0 = 841.88 - 84;
  EXPECT_NEAR(b[0], x0 + (y0 - a[1]), 0.02);
  EXPECT_NEAR(b[1], y0 + (a[0] - x0), 0.02);
  finish();
}

TEST_F(FieldLines, LinesThatCannotStandDrawNothing) {
  std::vector<uint8_t> stream = field_at(7200, 7200, 21000);
  put_value_record(stream, 15, 1);
  put_value_record(stream, 32, 1);
  text(stream, "   ");
  // A strike-out whose line would stand above the page fails alone; the
  // field is written.
  std::vector<uint8_t> high = field_at(7200, -1000, 21000);
  put_value_record(high, 97, 600);
  put_value_record(high, 15, 0);
  put_value_record(high, 32, 1);
  text(high, "AB");
  stream.insert(stream.end(), high.begin(), high.end());
  ASSERT_EQ(flush(stream), 0) << status();
  EXPECT_TRUE(recorded("lnes").empty());
  ASSERT_FALSE(calls().empty());
  EXPECT_EQ(calls().back().text, "00410042");
  finish();
}

TEST_F(FieldLines, HyperlinkOverTheWrittenText) {
  std::vector<uint8_t> stream = field_at(7200, 7200, 21000);
  const std::string address = "https://example.org/a";
  put_counted_record(stream, 108, (address + '\0').data(), static_cast<uint32_t>(address.size() + 1));
  text(stream, "LINK  ");
  // The next field has no link of its own.
  std::vector<uint8_t> plain = field_at(7200, 14400, 21000);
  text(plain, "PLAIN");
  stream.insert(stream.end(), plain.begin(), plain.end());
  // An address of 300 bytes in Shift JIS: "あ" is 3 bytes of UTF-8, so
  // 255 bytes would end inside one.
  std::string long_address = "https://example.org/";
  while (long_address.size() < 300) long_address += kA;
  std::vector<uint8_t> longer = field_at(7200, 21600, 21000);
  put_counted_record(longer, 108, long_address.data(), static_cast<uint32_t>(long_address.size()));
  text(longer, "LONG");
  stream.insert(stream.end(), longer.begin(), longer.end());
  // A field turned by half: its link area turns with it around the field's
  // x and the bottom of its line (28,800 + 1,200), below that line.
  std::vector<uint8_t> turned = field_at(7200, 28800, 21000);
  put_value_record(turned, 81, 180);
  put_counted_record(turned, 108, address.data(), static_cast<uint32_t>(address.size()));
  text(turned, "LINK");
  stream.insert(stream.end(), turned.begin(), turned.end());
  ASSERT_EQ(flush(stream), 0) << status();
  const auto links = recorded("link");
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[2], "link from=51,531.38 to=72,541.88 uri=" + address);
  const std::string uri = value(links[1], "uri");
  EXPECT_EQ(uri.size(), 20u + 234);   // 78 whole characters after the prefix
  EXPECT_EQ(uri.substr(20, 3), "\xE3\x81\x82");
  EXPECT_EQ(uri.substr(uri.size() - 3), "\xE3\x81\x82");
  finish();
  const std::string json = run("qpdf --json=1 --json-key=objects '" + output() + "'");
  EXPECT_NE(json.find(address), std::string::npos) << json;
  // Over "LINK" (4 x 5.25 points, its trailing blanks left out) on the
  // field's line: the line's bottom less the characters' height.
  const auto rect = json.find("\"/Rect\": [");
  ASSERT_NE(rect, std::string::npos);
  std::vector<double> r;
  for (size_t at = rect + 10; r.size() < 4; ) {
    at = json.find_first_of("-0123456789", at);
    size_t used = 0;
    r.push_back(std::stod(json.substr(at), &used));
    at += used;
  }
  const double top = 841.89 - (7200 + 1200 - 1050) / 100.0 - 14.17;
  EXPECT_NEAR(r[0], page_x(7200), 0.02);
  EXPECT_NEAR(r[2], page_x(7200 + 4 * 525), 0.02);
  EXPECT_NEAR(r[3], top, 0.05);
  EXPECT_NEAR(r[3] - r[1], 10.5, 0.05);
}

}  // namespace
