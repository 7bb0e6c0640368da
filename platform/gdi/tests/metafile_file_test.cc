// Metafile files: what a recording saves, what loading it gives back, the
// pixels checked against ImageMagick's own drawing, and damaged files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "platform/gdi/device_context.h"
#include "platform/gdi/display_list.h"
#include "platform/gdi/metafile.h"

namespace platform::gdi {
namespace {

struct MetafileDcDeleter {
  void operator()(DeviceContext* dc) const { DeviceContext::destroy(dc); }
};
using MetafileTestDc = std::unique_ptr<DeviceContext, MetafileDcDeleter>;
using MetafilePtr = std::unique_ptr<Metafile>;

// The process id keeps test processes running side by side apart. Tests within one process share
// the directory, and those that write to it remove it whole at their end, so nothing in it may be
// needed by a later test.
std::string metafile_test_dir() {
  auto dir = std::filesystem::temp_directory_path() / ("gdi_metafile_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

// Sizes are compared first, so the loops read only positions that both images have.
bool same_pixels(const DeviceContext& a, const DeviceContext& b) {
  int w = a.device_cap(DeviceCap::kWidthPixels), h = a.device_cap(DeviceCap::kHeightPixels);
  if (w != b.device_cap(DeviceCap::kWidthPixels) || h != b.device_cap(DeviceCap::kHeightPixels)) return false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (a.pixel({x, y}) != b.pixel({x, y})) return false;
  return true;
}

// A page that uses every kind of record: mapping, objects, clipping, saved
// states, lines and shapes, both kinds of text, a copied bitmap and a
// metafile inside the metafile.
Metafile* record_sample_page(DeviceContext* screen) {
  // Closing a recording turns the context into a metafile, which the caller owns; inner_dc is not
  // used after that. Half of the 20 x 20 page is black, so a wrong scale or position shows when it
  // is played inside the outer page.
  DeviceContext* inner_dc = create_metafile_context(screen, 20, 20);
  inner_dc->fill_rect({0, 0, 10, 20}, stock_black_brush());
  MetafilePtr inner(close_metafile_context(inner_dc));

  DeviceContext* dc = create_metafile_context(screen, 200, 120);
  Pen* pen = create_pen(PenStyle::kSolid, 3, rgb(0, 0, 255));
  Brush* brush = create_solid_brush(rgb(255, 0, 0));
  Font::Description fd;
  fd.height = 18;
  fd.weight = 700;
  fd.face = "DejaVu Sans";
  Font* font = create_font(fd);
  dc->select(pen);
  dc->select(brush);
  dc->select(font);
  dc->rectangle({5, 5, 60, 40});
  dc->ellipse({70, 5, 120, 40});
  const Point tri[] = {{130, 40}, {160, 5}, {190, 40}};
  dc->polygon(tri, 3);
  const Point zig[] = {{5, 50}, {20, 60}, {35, 50}, {50, 60}};
  dc->polyline(zig, 4);
  dc->move_to({60, 55});
  dc->line_to({100, 55});
  dc->set_text_color(rgb(0, 128, 0));
  dc->set_background_opaque(false);
  dc->text_out({5, 65}, "Page 1");
  const std::u16string spaced = u"ABC";
  const int32_t advances[] = {20, 20, 20};
  dc->set_text_align(kTextAlignBottom);
  dc->text_out_spaced({100, 100}, spaced, advances);
  // The clipping is set between save and restore so that it binds this one fill: of the box
  // 140..190 by 50..110 only 150..170 by 60..80 is painted. Without the restore, the records that
  // follow would be clipped too.
  int depth = dc->save();
  Region clip(Rect{150, 60, 170, 80});
  dc->select_clip_region(&clip);
  dc->fill_rect({140, 50, 190, 110}, stock_black_brush());
  dc->restore(depth);
  dc->set_pixel({195, 115}, rgb(255, 0, 255));
  DeviceContext* memory = DeviceContext::create_memory(screen);
  const uint32_t bits[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  Bitmap* bitmap = create_bitmap(2, 2, 32, bits);
  Object* old = memory->select(bitmap);
  dc->stretch_blt({5, 80, 25, 100}, memory, {0, 0, 2, 2});
  // The bitmap is taken out of the memory context before either is destroyed, so neither is
  // deleted while the other still refers to it.
  memory->select(old);
  DeviceContext::destroy(memory);
  delete_object(bitmap);
  inner->play(dc, {30, 80, 50, 100});
  // The mode stays in force for whatever is recorded after it, so this comes last. It counts
  // tenths of a millimetre with y upwards, which is why the y values down the page are negative.
  dc->set_map_mode(MapMode::kLoMetric);
  dc->fill_rect({1000, -50, 1100, -150}, stock_black_brush());
  Metafile* mf = close_metafile_context(dc);
  // The objects go once the recording is closed. Callers save and play the metafile afterwards, so
  // its records have to stand without them.
  delete_object(pen);
  delete_object(brush);
  delete_object(font);
  return mf;
}

TEST(MetafileFile, SavedAndLoadedPlaysTheSamePixelsAtEverySize) {
  MetafileTestDc screen(DeviceContext::create_image(10, 10, 96, 96));
  MetafilePtr original(record_sample_page(screen.get()));
  std::string path = metafile_test_dir() + "/page.emf";
  ASSERT_TRUE(original->save(path));
  std::string error;
  MetafilePtr loaded(load_metafile(path, &error));
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_EQ(loaded->width(), 200);
  EXPECT_EQ(loaded->height(), 120);
  // Loading records the calls again: the file comes out as it went in.
  EXPECT_EQ(loaded->file_bytes(), original->file_bytes());
  // The page of 200 x 120 is played at 100 x 60, 200 x 120 and 300 x 180. Equal file bytes alone
  // would not show that both metafiles scale alike when drawn.
  for (int scale : {50, 100, 150}) {
    int w = 200 * scale / 100, h = 120 * scale / 100;
    MetafileTestDc a(DeviceContext::create_image(w, h)), b(DeviceContext::create_image(w, h));
    ASSERT_TRUE(original->play(a.get(), {0, 0, w, h}));
    ASSERT_TRUE(loaded->play(b.get(), {0, 0, w, h}));
    EXPECT_TRUE(same_pixels(*a, *b)) << scale;
  }
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

TEST(MetafileFile, HeaderGivesTheFrameInHundredthsOfAMillimetre) {
  MetafileTestDc screen(DeviceContext::create_image(10, 10, 96, 96));
  DeviceContext* dc = create_metafile_context(screen.get(), 794, 1123);  // A4 at 96 dpi
  dc->set_pixel({1, 1}, kBlack);
  MetafilePtr mf(close_metafile_context(dc));
  std::string bytes = mf->file_bytes();
  ASSERT_GE(bytes.size(), kMetafileHeaderSize);
  // Copies four bytes out, as an offset into a string need not be aligned for a uint32_t. The
  // value is read in the byte order of the machine, and the file holds the low byte first.
  auto at = [&](size_t offset) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
  };
  EXPECT_EQ(bytes.substr(0, 4), "CMTF");
  EXPECT_EQ(at(4), 1u);
  // The frame is rounded to the nearest hundredth: 794 * 2540 / 96 = 21007.9 gives 21008, and 1123
  // * 2540 / 96 = 29712.7 gives 29713.
  EXPECT_EQ(at(8), 21008u);   // 794 px / 96 * 25.4 mm
  EXPECT_EQ(at(12), 29713u);  // 1123 px
  EXPECT_EQ(at(16), 794u);
  EXPECT_EQ(at(20), 1123u);
  EXPECT_EQ(at(24), 96u);
  EXPECT_EQ(at(28), 96u);
  // Offset 32 holds the number of records, which the damaged files below change with put_le32 to
  // match what they append.
  EXPECT_EQ(at(32), 1u);
  EXPECT_EQ(at(36), 0u);
  // The record: type 25 (a pixel), length 12, x, y, colour.
  EXPECT_EQ(bytes.size(), kMetafileHeaderSize + 8 + 12);
  // The header is 40 bytes, so the first record starts here: its type, then the length of its body
  // without these 8 bytes.
  EXPECT_EQ(at(40), 25u);
  EXPECT_EQ(at(44), 12u);
  EXPECT_EQ(mf->frame_width(), 21008);
}

// ImageMagick draws the same rectangles itself; the two PNGs are compared
// by ImageMagick's compare, counting differing pixels.
TEST(MetafileFile, PlayedPageMatchesImageMagicksDrawing) {
  std::string dir = metafile_test_dir();
  MetafileTestDc screen(DeviceContext::create_image(10, 10, 96, 96));
  DeviceContext* dc = create_metafile_context(screen.get(), 400, 300);
  Brush* red = create_solid_brush(rgb(255, 0, 0));
  // Every edge is even, so at half size it falls on a whole pixel and no blended edge pixels can
  // arise to upset an exact comparison.
  dc->fill_rect({40, 40, 200, 120}, red);
  dc->fill_rect({240, 160, 360, 280}, stock_black_brush());
  MetafilePtr page(close_metafile_context(dc));
  delete_object(red);
  ASSERT_TRUE(page->save(dir + "/p.emf"));
  MetafilePtr loaded(load_metafile(dir + "/p.emf"));
  ASSERT_NE(loaded, nullptr);
  MetafileTestDc half(DeviceContext::create_image(200, 150));
  ASSERT_TRUE(loaded->play(half.get(), {0, 0, 200, 150}));
  ASSERT_TRUE(half->save_png(dir + "/ours.png"));
  // ImageMagick's rectangles include both corners, while fill_rect leaves out the right and bottom
  // edges. The box 40..200 by 40..120 halves to 20..100 by 20..60, which is written here as 20,20
  // to 99,59.
  std::string make = "convert -size 200x150 xc:white -fill '#FF0000' -draw 'rectangle 20,20 99,59' "
                     "-fill black -draw 'rectangle 120,80 179,139' -depth 8 PNG24:" + dir + "/theirs.png";
  ASSERT_EQ(std::system(make.c_str()), 0);
  // compare prints its count to the error stream, hence the redirection into a file. Its exit
  // status is non-zero when the pictures differ, so the test goes by the number in the file; if
  // nothing was written there, the string stays empty and the check fails as well.
  std::string cmp = "compare -metric AE " + dir + "/ours.png " + dir + "/theirs.png null: 2>" + dir + "/ae.txt";
  std::system(cmp.c_str());
  std::ifstream ae(dir + "/ae.txt");
  std::string differing;
  ae >> differing;
  EXPECT_EQ(differing, "0");
  std::filesystem::remove_all(dir);
}

std::string sample_file() {
  MetafileTestDc screen(DeviceContext::create_image(10, 10, 96, 96));
  MetafilePtr mf(record_sample_page(screen.get()));
  return mf->file_bytes();
}

// Writes the low byte first over four bytes already in the string. It does not grow the string, so
// at + 4 must not pass the end.
void put_le32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

// A file of one record after a valid header.
std::string one_record_file(uint16_t type, const std::string& body) {
  MetafileTestDc screen(DeviceContext::create_image(10, 10, 96, 96));
  DeviceContext* dc = create_metafile_context(screen.get(), 10, 10);
  MetafilePtr empty(close_metafile_context(dc));
  std::string file = empty->file_bytes();
  // The header is taken from a recording closed with nothing in it, so its record count has to be
  // raised from 0 to 1.
  put_le32(file, 32, 1);
  std::string record(8, '\0');
  // Only the low byte of the type is written, so types up to 255 can be made. The body length goes
  // at offset 4 and the body follows the 8 bytes.
  record[0] = static_cast<char>(type);
  put_le32(record, 4, static_cast<uint32_t>(body.size()));
  return file + record + body;
}

// The values are int64_t so that negative coordinates and sizes both fit an initializer list; the
// low 32 bits of each are kept, so -1 becomes four bytes of 0xFF.
std::string le32s(std::initializer_list<int64_t> values) {
  std::string s;
  for (int64_t v : values)
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(uint32_t(v) >> (8 * i)));
  return s;
}

TEST(MetafileFile, DamagedFilesAreRefusedWithAReason) {
  std::string good = sample_file();
  // A type 27 record holds a box, the length of an inner file, then that file. The loop wraps the
  // one-pixel file kMetafileMaxDepth + 2 times, which takes it past the depth allowed.
  std::string nested_deep = one_record_file(25, le32s({1, 1, 0}));
  for (int i = 0; i <= kMetafileMaxDepth + 1; ++i)
    nested_deep = one_record_file(27, le32s({0, 0, 5, 5, int64_t(nested_deep.size())}) + nested_deep);
  // Each case breaks one thing in a file that is otherwise well formed. Header fields are replaced
  // by cutting around their four bytes, so later offsets stay put: the version is bytes 4 to 7,
  // and what follows resumes at 8. Bodies are checked both ways: a pixel record takes 12 bytes,
  // and 16 or 8 are refused. Counts inside a body are held against its length, as with 1000 points
  // announced and one present.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"header cut", good.substr(0, 39)},
      {"magic", "XMTF" + good.substr(4)},
      {"version", good.substr(0, 4) + le32s({2}) + good.substr(8)},
      {"zero frame", good.substr(0, 8) + le32s({0}) + good.substr(12)},
      {"huge width", good.substr(0, 16) + le32s({2'000'000}) + good.substr(20)},
      {"zero dpi", good.substr(0, 24) + le32s({0}) + good.substr(28)},
      {"record cut", good.substr(0, good.size() - 3)},
      {"more records counted", good.substr(0, 32) + le32s({0x7FFFFFFF}) + good.substr(36)},
      {"bytes after", good + "x"},
      {"unknown type", one_record_file(99, "")},
      {"long body", one_record_file(25, le32s({1, 1, 0, 7}))},
      {"short body", one_record_file(25, le32s({1, 1}))},
      {"map mode 9", one_record_file(1, le32s({9}))},
      {"coordinate too far", one_record_file(16, le32s({1 << 23, 0}))},
      {"pen style", one_record_file(6, le32s({7, 1, 0}))},
      {"points beyond the record", one_record_file(21, le32s({1000, 1, 1}))},
      {"one point", one_record_file(22, le32s({1, 1, 1}))},
      {"face beyond the record", one_record_file(8, le32s({10, 0, 400, 0, 0, 0, 0, 50}))},
      {"clip op", one_record_file(13, le32s({9, 0, 0}))},
      {"clip and without a region", one_record_file(13, le32s({0, 0, 0}))},
      {"blt pixels missing", one_record_file(26, le32s({0, 0, 2, 2, 0, 0, 2, 2, 2, 2, 0}))},
      {"blt zero size", one_record_file(26, le32s({0, 0, 2, 2, 0, 0, 2, 2, 0, 0}))},
      {"nested damaged", one_record_file(27, le32s({0, 0, 5, 5, 4}) + "CMTF")},
      {"nested too deep", nested_deep},
  };
  // A refusal has two parts, a null result and a reason, and the error string is fresh for each
  // case so that an earlier reason cannot pass for a later one.
  for (const Case& c : cases) {
    std::string error;
    MetafilePtr mf(metafile_from_bytes(c.bytes, &error));
    EXPECT_EQ(mf, nullptr) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  // A viewport a thousand times the window would carry logical units far
  // past 32-bit pixels: the file is refused at the extent.
  std::string stretched = one_record_file(1, le32s({8}));
  // A second record is built by hand, as one_record_file makes just one: type 5 with a body of 8
  // bytes, the two extents.
  std::string extent_record(8, '\0');
  extent_record[0] = 5;
  put_le32(extent_record, 4, 8);
  stretched += extent_record + le32s({100000, 100000});
  // Without raising the count to 2, the file would be refused for its trailing bytes and the
  // extent would not be tested.
  put_le32(stretched, 32, 2);
  std::string error;
  EXPECT_EQ(MetafilePtr(metafile_from_bytes(stretched, &error)), nullptr);
  // Records are numbered from 0 in the message, so record 1 is the extent and record 0 the mode
  // before it.
  EXPECT_NE(error.find("record 1"), std::string::npos) << error;
  // A font far taller than any page refuses the text drawn with it.
  std::string tall = one_record_file(8, le32s({100000, 0, 400, 0, 0, 0, 0, 0}));
  std::string text(8, '\0');
  text[0] = 23;
  // The text body is x, y and a length of 1, three values of 4 bytes, then the one letter: 13
  // bytes.
  put_le32(text, 4, 13);
  tall += text + le32s({0, 0, 1}) + "A";
  put_le32(tall, 32, 2);
  EXPECT_EQ(MetafilePtr(metafile_from_bytes(tall, &error)), nullptr);
  // A path that cannot be opened ends the same way as a damaged file, with a null result.
  EXPECT_EQ(MetafilePtr(load_metafile("/nonexistent/page.emf", &error)), nullptr);
}

// Random damage to a valid file: each load succeeds or is refused, and the
// sanitizers see no read past a buffer and no overflow.
TEST(MetafileFile, MutatedFilesNeverReadPastTheirBytes) {
  std::string good = sample_file();
  // The fixed seed gives the same 300 damaged files on each run, so a failure can be repeated.
  std::mt19937 random(86);
  int refused = 0;
  for (int round = 0; round < 300; ++round) {
    std::string bytes = good;
    int changes = 1 + int(random() % 4);
    for (int i = 0; i < changes; ++i) {
      size_t at = random() % bytes.size();
      // One byte is overwritten, the file is cut short, or a byte is put in, which shifts all that
      // follows against the lengths recorded before it.
      switch (random() % 3) {
        case 0: bytes[at] = static_cast<char>(random()); break;
        case 1: bytes.resize(at); break;
        default: bytes.insert(at, 1, static_cast<char>(random())); break;
      }
      // Cutting at position 0 leaves nothing, and another round would take a remainder by zero.
      // The empty file still goes to the loader.
      if (bytes.empty()) break;
    }
    MetafilePtr mf(metafile_from_bytes(bytes));
    if (!mf) {
      ++refused;
      continue;
    }
    // A file that loads is played as well, since a value that passes the loader may matter only
    // when it is drawn.
    MetafileTestDc target(DeviceContext::create_image(100, 60));
    mf->play(target.get(), {0, 0, 100, 60});
  }
  // At least one refusal shows that the damage reached the loader's checks.
  EXPECT_GT(refused, 0);
}

// A copy is kept in a recording as the source's pixels: a box of more
// pixels than a metafile file may hold is refused, and the recording goes on
// with what follows it.
TEST(MetafileFile, CopiesTooLargeToKeepAreRefusedAndTheRecordingGoesOn) {
  MetafileTestDc screen(DeviceContext::create_image(10, 10));
  DeviceContext* memory = DeviceContext::create_memory(screen.get());
  const uint32_t bits[] = {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000};
  Bitmap* bitmap = create_bitmap(2, 2, 32, bits);
  Object* old = memory->select(bitmap);
  DeviceContext* dc = create_metafile_context(screen.get(), 40, 40);
  // It is the source box that counts, not the 10 x 10 destination or the 2 x 2 bitmap. This one
  // covers 900 million pixels; the next is 40,000 wide and 3,000 high, 120 million, and begins
  // left of the bitmap.
  EXPECT_FALSE(dc->stretch_blt({0, 0, 10, 10}, memory, {0, 0, 30000, 30000}));
  EXPECT_FALSE(dc->stretch_blt({0, 0, 10, 10}, memory, {-20000, 0, 20000, 3000}));
  EXPECT_TRUE(dc->stretch_blt({20, 20, 30, 30}, memory, {0, 0, 2, 2}));
  MetafilePtr mf(close_metafile_context(dc));
  // The source context and bitmap are gone before the metafile is played, so the copy that was
  // accepted must draw from pixels of its own.
  memory->select(old);
  DeviceContext::destroy(memory);
  delete_object(bitmap);
  ASSERT_NE(mf, nullptr);
  MetafileTestDc page(DeviceContext::create_image(40, 40));
  mf->play(page.get(), {0, 0, 40, 40});
  EXPECT_EQ(page->pixel({25, 25}), rgb(255, 0, 0));
  // Both refused copies would have covered this point, so it shows that they left no record
  // behind.
  EXPECT_NE(page->pixel({5, 5}), rgb(255, 0, 0));
}

// A file the fuzz target found: an inner metafile whose copy names a source
// box far larger than its bitmap. Played, it draws what it can and faults
// nowhere.
TEST(MetafileFile, ACopyOfAHugeSourceBoxInAnInnerMetafilePlaysWithoutAFault) {
  std::string bytes;
  const char* hex =
      "434d544601000000ac140000810f0000c800000096000000600000006000000001000000000000001a0000004c000000"
      "050000000500000023000000230000000000f9ffffff000003000000030000000300000003000000";
  // Two hex digits make one byte, so the text must hold an even number of them.
  for (size_t i = 0; hex[i] != 0; i += 2) bytes.push_back(static_cast<char>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
  bytes.append(36, '\0');
  MetafilePtr mf(metafile_from_bytes(bytes));
  // Either outcome is accepted, a refusal or a page that plays. The test fails only through a
  // crash or a sanitizer report, so no pixels are compared.
  if (mf) {
    MetafileTestDc page(DeviceContext::create_image(64, 48));
    mf->play(page.get(), {0, 0, 64, 48});
  }
}

}  // namespace
}  // namespace platform::gdi
