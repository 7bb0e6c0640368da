// LW drawing, page set-up and page change on the printer library's
// stand-in, which logs every entry with the arguments it receives: character
// runs with their attribute lists and faces, ruled lines, boxes, bar codes,
// media images, the page's item list, the colour table and the library's
// failures as results.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/streams/lw_draw.h"
#include "forms/engine/streams/lw_page.h"
#include "forms/engine/streams/tests/lw_session_fixture.h"

namespace {

using namespace formengine;
using engine_testing::hex;

// Packs the values as 16-bit words in the byte order of the host. The expected strings written out
// as hexadecimal, such as 0A00 for 10, assume the low byte first.
std::string u16s(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) {
    const uint16_t w = static_cast<uint16_t>(v);
    bytes.append(reinterpret_cast<const char*>(&w), 2);
  }
  return bytes;
}

// Opens a plain session for each test and keeps direct pointers to its blocks, so a test can set a
// field and call a drawing function without going through command records. The functions report
// into ctx_, while the calls they make are read back from the log file lw.log.
class LwDraw : public engine_testing::LwSession {
 protected:
  void SetUp() override {
    handle_ = open_plain(lines());
    ASSERT_NE(handle_, -1) << status();
    session_ = block(handle_);
    ditbl_ = session_->ditbl;
    device_ = static_cast<Devtbl*>(session_->device_work);
    ASSERT_NE(device_, nullptr);
    ctx_.log = session_->log;
    // The open has made library calls of its own. Removing the log here means that entries() shows
    // only what the test itself causes.
    std::remove(dir_.file("lw.log").c_str());
  }
  void TearDown() override {
    // The script has to go before the base class tears the session down, otherwise a scripted
    // failure would also strike the library calls made at close.
    unsetenv("LWPRINTLIB_SCRIPT");
    LwSession::TearDown();
  }
  // The text is a comma-separated list of entry=number, the number being what that library entry
  // returns. With "mputtf=1,mgeterr=2005" mputtf fails with 1 and mgeterr then names error 2005.
  // It stays in force until it is replaced or the test ends.
  void script(const char* text) { setenv("LWPRINTLIB_SCRIPT", text, 1); }
  // The session opened again on more printer information lines, with a
  // library that scales; false when it does not open.
  bool reopen(const std::string& more) {
    // The close frees the blocks that ditbl_ and device_ point to, so all the pointers are taken
    // again after the open. A test has to fetch its own references, such as the page settings,
    // after this call.
    if (close(handle_) != 0) return false;
    handle_ = open_plain(lines(more));
    if (handle_ == -1) return false;
    session_ = block(handle_);
    ditbl_ = session_->ditbl;
    device_ = static_cast<Devtbl*>(session_->device_work);
    ctx_.log = session_->log;
    // This option bit makes the page list carry item 534, the scale factors; without it the
    // scaling tests would find no such item.
    ditbl_->prinf->stream_output.options[1] |= 0x10;
    return true;
  }
  // Starts a new observation in the same session: log and error context are emptied, while the
  // work area, the settings and a script that was set stay as they are.
  void fresh() {
    std::remove(dir_.file("lw.log").c_str());
    ctx_ = ZqErrCtx{};
    ctx_.log = session_->log;
  }
  // The status is two characters packed in one word with the first in the high byte, so the word
  // 0x4747 reads as "GG".
  std::string error_status() const {
    const uint16_t s = status_of(ctx_.primary.code);
    return {static_cast<char>(s >> 8), static_cast<char>(s & 0xFF)};
  }
  uint16_t error_detail() const { return detail_of(ctx_.primary.code); }
  // A library failure: the script, the result it gives, the calls made.
  struct Failure {
    const char* script;
    const char* status;
    uint16_t detail;
    const char* calls;
  };
  // Runs the same step once under each script and compares status, detail and the exact calls,
  // which also proves that nothing is called after the failing entry except mgeterr. The step has
  // to be repeatable, since the session is not opened again in between.
  template <typename Step>
  void expect_failures(std::initializer_list<Failure> failures, Step step) {
    for (const Failure& f : failures) {
      SCOPED_TRACE(f.script);
      fresh();
      script(f.script);
      EXPECT_EQ(step(), -1);
      EXPECT_EQ(error_status(), f.status);
      EXPECT_EQ(error_detail(), f.detail);
      // The number after the last equals sign is the one mgeterr gives, so mgeterr has to come
      // last in a script. From "mputtf=1,mgeterr=2005" the expected value is 2005.
      EXPECT_EQ(ctx_.primary.value, static_cast<uint32_t>(std::atoi(std::strrchr(f.script, '=') + 1)));
      EXPECT_EQ(entries(), f.calls);
    }
  }
  // A run of the entries given, from 1 inch across and 1 inch down.
  int32_t write(std::vector<CharCtlEntry> entries) {
    // Positions and heights are in 1/7200 inch, so 7200 is one inch, and the library receives them
    // divided by 5, in 1/1440 inch. The entries are moved into a member because the table only
    // points at them and they have to outlive the call.
    table_ = CharCtlTbl{};
    entries_ = std::move(entries);
    table_.entries = entries_.data();
    table_.char_count = table_.run_count = static_cast<uint32_t>(entries_.size());
    table_.cur_x = 7200;
    table_.cur_y = 7200;
    table_.ank_height = 1440;
    table_.kanji_height = 2880;
    return zqlwk_write(&ctx_, ditbl_, device_, &table_);
  }
  // A one-byte character of the half-width class. Its advance of 720 is a tenth of an inch, ten
  // characters to the inch.
  static CharCtlEntry half(char c) {
    CharCtlEntry e{};
    e.code[0] = static_cast<uint8_t>(c);
    e.len = 1;
    e.advance = 720;
    return e;
  }
  // A character of the full-width class with a four-byte code. Whether all four bytes are sent or
  // only the last two depends on img, which can carry kCharFourBytes.
  static CharCtlEntry full4(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t img = 0) {
    CharCtlEntry e{};
    e.code[0] = b0;
    e.code[1] = b1;
    e.code[2] = b2;
    e.code[3] = b3;
    e.len = 4;
    e.wide = 1;
    e.img = img;
    e.advance = 1440;
    return e;
  }

  // These three point into the open session and belong to it; they are valid only until the
  // session is closed.
  Zelct* session_ = nullptr;
  Ditbl* ditbl_ = nullptr;
  Devtbl* device_ = nullptr;
  ZqErrCtx ctx_{};
  CharCtlTbl table_{};
  std::vector<CharCtlEntry> entries_;
};

// The attribute call has to come before the text call, since it sets what the text is drawn with.
// The list starts with its item bytes and item count: the nine items here take 54 bytes, so the
// first two words are 54 and 9. The size 105 goes out doubled as 210.
TEST_F(LwDraw, HalfWidthRunSendsItsAttributesThenItsBytesAtItsPlace) {
  DeviceWork& w = session_->work;
  w.ank_size = 105;
  w.ank_style = 0x21;      // class 6, variant 1
  w.ank_rot90 = 1;
  w.value13 = 3;           // both emphasis switches
  w.line_attribute = 3;
  std::memcpy(w.ank_face, "Arial", 6);
  ASSERT_EQ(write({half('A'), half('B')}), 0);
  EXPECT_EQ(entries(), "msettfat mputtf");
  auto attributes = call("msettfat");
  const std::string items = u16s({2, 3, 210}) + u16s({15}) + std::string(16, '\0') + u16s({3, 6}) + u16s({4, 1}) +
                            u16s({18, 1}) + u16s({17, 1}) + u16s({16, 1}) + u16s({7, 3, 144}) + u16s({10, 3});
  EXPECT_EQ(attributes["attributes"], hex(u16s({static_cast<int>(items.size()), 9}) + items));
  EXPECT_EQ(attributes["single"], hex("Arial"));
  EXPECT_EQ(attributes["double"], hex("\x95\x57\x8F\x80")) << "the standard full-width face";
  auto text = call("mputtf");
  // The across position is 7200 / 5 = 1440. Down, the half-width height is added first, (7200 +
  // 1440) / 5 = 1728, so the library gets the bottom of the characters and not their top.
  EXPECT_EQ(text["x"], "1440");
  EXPECT_EQ(text["y"], "1728") << "(7200 + the half-width height) / 5";
  EXPECT_EQ(text["text"], hex("AB"));
}

TEST_F(LwDraw, RunsOfTheirWidthClassFacesAndColours) {
  // One run with the font kinds and the colour set before it. The texts are expected as
  // hexadecimal, and a null tail means that the end of the attribute list is not compared.
  struct Case {
    const char* what;
    uint8_t ank_kind, kanji_kind, attribute;
    const char* kanji_face;
    std::vector<CharCtlEntry> run;
    const char* single;
    const char* dbl;
    const char* text;
    const char* tail;   // the attribute list's end, hexadecimal
  };
  // The rows pair the font kinds with the code forms. A four-byte code 0000889F goes out as 889F,
  // or whole when its entry carries the flag. A code that begins with F0 takes its face from the
  // second byte and sends the last two bytes, and an "@" at the head of the kanji face carries
  // over to that special face.
  const Case cases[] = {
      {"OCR-B kind: size 240, its face, no style", 1, 2, 0, "", {half('1')}, "OCR-B YJ 10cpi",
       "\x95\x57\x8F\x80", "31", nullptr},
      {"4-byte codes without bit 1 send their last two bytes", 2, 2, 0, "", {full4(0, 0, 0x88, 0x9F), full4(0, 0, 0x88, 0xA0)},
       "\x95\x57\x8F\x80", "\x95\x57\x8F\x80", "889F88A0", nullptr},
      {"with bit 1 all four", 2, 2, 0, "", {full4(0, 0, 0x88, 0x9F, kCharFourBytes)}, "\x95\x57\x8F\x80",
       "\x95\x57\x8F\x80", "0000889F", nullptr},
      {"special family 2 of kind 1, face marked vertical", 2, 1, 0, "@X", {full4(0xF0, 2, 0x41, 0x42)},
       "\x95\x57\x8F\x80", "@\x82\x75\x82\x79\x93\xC1\x8E\xEA\x82\x51\x82\x50\x82\x51", "4142", nullptr},
      {"special family 4 of other kinds", 3, 2, 0, "", {full4(0xF0, 4, 0x41, 0x42)},
       "\x83\x53\x83\x56\x83\x62\x83\x4E", "\x82\x75\x82\x79\x93\xC1\x8E\xEA\x82\x50\x82\x50\x82\x52", "4142", nullptr},
      {"colour 15", 2, 2, 15, "", {half('A')}, "\x95\x57\x8F\x80", "\x95\x57\x8F\x80", "41", "0A000400"},
      {"colour of the table", 2, 2, 20, "", {half('A')}, "\x95\x57\x8F\x80", "\x95\x57\x8F\x80", "41",
       "0A0008000E000A0014001E00"},
  };
  // The table holds four bytes for each colour, so entry 20 starts at byte 80. Its three values
  // come back as the last three words of the expected tail, 0A00 1400 1E00.
  ditbl_->colours[4 * 20] = 10;
  ditbl_->colours[4 * 20 + 1] = 20;
  ditbl_->colours[4 * 20 + 2] = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    DeviceWork& w = session_->work;
    w.ank_font_kind = c.ank_kind;
    w.kanji_font_kind = c.kanji_kind;
    w.line_attribute = c.attribute;
    // The field is cleared first because a shorter face would otherwise leave the end of the
    // previous one: the row after "@X" has an empty face.
    std::memset(w.kanji_face, 0, sizeof w.kanji_face);
    std::memcpy(w.kanji_face, c.kanji_face, std::strlen(c.kanji_face));
    ASSERT_EQ(write(c.run), 0);
    auto attributes = call("msettfat");
    EXPECT_EQ(attributes["single"], hex(c.single));
    EXPECT_EQ(attributes["double"], hex(c.dbl));
    EXPECT_EQ(call("mputtf")["text"], c.text);
    const std::string& list = attributes["attributes"];
    if (c.ank_kind == 1) {
      // The list begins with two header words, eight hexadecimal digits, so the first item is the
      // twelve digits from position 8. It has to be the size 240 of the OCR kind, whatever size
      // the work area holds.
      EXPECT_EQ(list.substr(8, 12), hex(u16s({2, 3, 240})));
      EXPECT_EQ(list.find(hex(u16s({3, 1}))), std::string::npos);
    }
    if (c.tail != nullptr) {
      EXPECT_EQ(list.substr(list.size() - std::strlen(c.tail)), c.tail);
    }
  }
}

// The limit is tested after a character has been added, so the one at offset 4096 still goes and
// the text has 4097 bytes, twice as many hexadecimal digits.
TEST_F(LwDraw, LongRunsEndAfterTheCharacterAtByte4096AndFacesKeep31Bytes) {
  ASSERT_EQ(write(std::vector<CharCtlEntry>(5000, half('x'))), 0);
  EXPECT_EQ(call("mputtf")["text"].size(), 2u * 4097);
  // 30 bytes and a double-byte character: the character does not fit.
  fresh();
  // The face is 32 bytes long. A cut at 31 would leave the first half of the double-byte
  // character, so the whole character is dropped and 30 bytes are sent.
  std::string face(30, 'F');
  face += "\x83\x53";
  std::memset(session_->work.ank_face, 0, sizeof session_->work.ank_face);
  std::memcpy(session_->work.ank_face, face.data(), face.size());
  ASSERT_EQ(write({half('A')}), 0);
  EXPECT_EQ(call("msettfat")["single"], hex(std::string(30, 'F')));
  // A width class the device does not know writes nothing.
  fresh();
  CharCtlEntry odd = half('A');
  // An unknown width class is not an error: the result is 0, and not even the attributes reach the
  // library.
  odd.wide = 2;
  EXPECT_EQ(write({odd}), 0);
  EXPECT_EQ(entries(), "");
}

TEST_F(LwDraw, LibraryFailuresOfTheTextCalls) {
  // Numbers 2004 and 2005 give the status "GG" only when the text call fails; the same 2005 from
  // the attribute call gives "09". A failed attribute call also ends the run before any text is
  // sent.
  expect_failures({{"mputtf=1,mgeterr=2005", "GG", 0x4DB2, "msettfat mputtf mgeterr"},
                   {"mputtf=1,mgeterr=2004", "GG", 0x4DB2, "msettfat mputtf mgeterr"},
                   {"mputtf=1,mgeterr=7", "09", 0x4DB3, "msettfat mputtf mgeterr"},
                   {"msettfat=1,mgeterr=2005", "09", 0x4DB2, "msettfat mgeterr"}},
                  [&] { return write({half('A')}); });
}

// A ruled-line command (64 bytes) or a box command (88 bytes).
struct Figure {
  // Sized for the longer of the two commands and zeroed, so each field that a test leaves out
  // reads as 0. The put functions copy bytes because the fields are addressed by offset and not
  // through a typed structure.
  uint8_t bytes[88] = {};
  void put(uint32_t at, int32_t value) { std::memcpy(bytes + at, &value, 4); }
  void put16(uint32_t at, uint16_t value) { std::memcpy(bytes + at, &value, 2); }
};

// Each row gives the command's line kind, dash code and cap, and the values the library has to
// receive for them. All attributes are set before the line is drawn, in the fixed order of the
// entries checked below.
TEST_F(LwDraw, RuledLinesByKindWidthCapAndColour) {
  struct Case {
    uint8_t kind, dash_code;
    int32_t cap;
    const char* lnk_kind;
    const char* dashes;
    const char* cap_value;
  };
  // The dash code tells how many lengths count: 2 sends 10,20 and zeros, 4 sends four, 6 all six.
  // Code 5 is none of these, so the line falls back to library kind 1 though the lengths still go
  // out. A cap of 7 is sent as 2.
  const Case cases[] = {
      {1, 0, 0, "1", "0,0,0,0,0,0", "0"},      {2, 0, 1, "3", "0,0,0,0,0,0", "1"},
      {3, 0, 7, "4", "0,0,0,0,0,0", "2"},      {4, 0, 0, "2", "0,0,0,0,0,0", "0"},
      {9, 0, 0, "1", "0,0,0,0,0,0", "0"},      {10, 0, 0, "6", "0,0,0,0,0,0", "0"},
      {8, 2, 0, "0", "10,20,0,0,0,0", "0"},    {11, 4, 0, "0", "10,20,30,40,0,0", "0"},
      {0, 6, 0, "0", "10,20,30,40,50,60", "0"}, {8, 5, 0, "1", "10,20,30,40,50,60", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    fresh();
    Figure line;
    line.bytes[0] = c.kind;
    line.bytes[1] = 4;
    line.put(4, 144);
    line.put(8, c.cap);
    line.bytes[16] = c.dash_code;
    // The lengths 50 to 300 become 10 to 60 after the division by 5.
    for (int i = 0; i < 6; ++i) line.put(20 + 4 * i, 50 * (i + 1));
    line.put(48, 7200);
    // This height and the 1449 at the other end both give 289, as the division by 5 drops the
    // remainder. The width 144 likewise becomes 28 and not 29.
    line.put(52, 1445);
    line.put(56, 14400);
    line.put(60, 1449);
    ASSERT_EQ(zqlwk_ksn(&ctx_, ditbl_, device_, line.bytes), 0);
    EXPECT_EQ(entries(), "msetlnk msetlnw msetolcps msetlnc mputpl");
    EXPECT_EQ(call("msetlnk")["kind"], c.lnk_kind);
    EXPECT_EQ(call("msetlnk")["dashes"], c.dashes);
    EXPECT_EQ(call("msetlnw")["value"], "28");
    EXPECT_EQ(call("msetolcps")["value"], c.cap_value);
    EXPECT_EQ(call("msetlnc")["value"], "4");
    EXPECT_EQ(call("mputpl")["points"], "1440,289,2880,289");
  }
  // A failing width leaves the kind set and ends the line.
  fresh();
  // The second of the four attribute calls fails, so neither cap nor colour is set and no line is
  // drawn.
  script("msetlnw=1,mgeterr=9");
  Figure line;
  line.bytes[0] = 1;
  EXPECT_EQ(zqlwk_ksn(&ctx_, ditbl_, device_, line.bytes), -1);
  EXPECT_EQ(error_detail(), 0x4DB9);
  EXPECT_EQ(entries(), "msetlnk msetlnw mgeterr");
}

TEST_F(LwDraw, BoxSidesRadiiAndFills) {
  // Builds a box command from (1000, 2000) to (6000, 9000), which the library sees as 200,400 to
  // 1200,1800. The same radius is given to all four corners, and the fill's colour 2 and density
  // 40 are present even when the fill code does not use them.
  auto box = [](uint16_t sides, int32_t radius, uint8_t line_kind, uint8_t fill) {
    Figure b;
    for (int i = 0; i < 4; ++i) b.put(4 * i, radius);
    b.bytes[16] = line_kind;
    b.bytes[64] = fill;
    b.bytes[65] = 2;
    b.bytes[66] = 40;
    b.put16(68, sides);
    b.put(72, 1000);
    b.put(76, 2000);
    b.put(80, 6000);
    b.put(84, 9000);
    return b;
  };
  // Selection 2 without radii: the line is set, nothing drawn.
  Figure b = box(2, 0, 1, 0);
  // The line attributes are sent before the sides are considered, so they appear even though this
  // selection draws nothing without radii.
  ASSERT_EQ(zqlwk_box(&ctx_, ditbl_, device_, b.bytes), 0);
  EXPECT_EQ(entries(), "msetlnk msetlnw msetolcps msetlnc");
  // Selection 1 with radii of 100: four shortened sides, four arcs.
  fresh();
  // The radius 100 is 20 for the library. Each side gives up 20 at both ends, so the left one runs
  // from 420 to 1780 instead of 400 to 1800, and the top right arc has its centre at 1180,420.
  b = box(1, 100, 1, 0);
  ASSERT_EQ(zqlwk_box(&ctx_, ditbl_, device_, b.bytes), 0);
  std::vector<std::string> drawn;
  // An entry without points or an arc is listed as its name and a blank, which is why the
  // attribute calls in the expected list end in a space. The count tests are needed because at()
  // throws for a missing key.
  for (const auto& c : calls()) drawn.push_back(c.at("entry") + " " + (c.count("points") ? c.at("points") : c.count("arc") ? c.at("arc") : ""));
  const std::vector<std::string> expected = {
      "msetlnk ", "msetlnw ", "msetolcps ", "msetlnc ",
      "mputpl 200,420,200,1780", "mputpl 1200,420,1200,1780", "mputpl 220,400,1180,400", "mputpl 220,1800,1180,1800",
      "mputacax 1180,420,1,0,0,-1,20,0", "mputacax 220,420,0,-1,-1,0,20,0", "mputacax 220,1780,-1,0,0,1,20,0",
      "mputacax 1180,1780,0,1,1,0,20,0"};
  EXPECT_EQ(drawn, expected);
  // Fill code 0: no call at all.
  fresh();
  b = box(1, 0, 0, 0);
  ASSERT_EQ(zqlwk_box(&ctx_, ditbl_, device_, b.bytes), 0);
  EXPECT_EQ(entries(), "");
  // A filled box by density with rounded corners: the polygon keeps the
  // corners' second points, then one sector per corner.
  fresh();
  b = box(1, 100, 0, 255);
  // Fill code 255 selects the density form: style 3, no hatch index, and the density 40 of the
  // command as the value. The outline is switched off first, so only the fill is painted.
  ASSERT_EQ(zqlwk_box(&ctx_, ditbl_, device_, b.bytes), 0);
  EXPECT_EQ(entries(), "msetolnv msetflis msethi msetfec mputplg mputacca mputacca mputacca mputacca");
  EXPECT_EQ(call("msetolnv")["value"], "0");
  EXPECT_EQ(call("msetflis")["value"], "3");
  EXPECT_EQ(call("msethi")["index"], "0");
  EXPECT_EQ(call("msethi")["value"], "40");
  EXPECT_EQ(call("msetfec")["value"], "2");
  // Eight points instead of four: each corner is cut straight between the ends of its two
  // shortened sides. The sectors that follow fill the rounded rest of the corners.
  EXPECT_EQ(call("mputplg")["points"], "220,400,200,420,200,1780,220,1800,1180,1800,1200,1780,1200,420,1180,400");
  EXPECT_EQ(call("mputacca")["arc"], "1180,420,1,0,0,-1,20,1");
  // Hatches by fill code.
  for (const auto& [fill, index] : {std::pair{2, "12"}, std::pair{10, "20"}, std::pair{1, "11"}, std::pair{11, "11"}}) {
    fresh();
    b = box(1, 0, 0, static_cast<uint8_t>(fill));
    ASSERT_EQ(zqlwk_box(&ctx_, ditbl_, device_, b.bytes), 0);
    EXPECT_EQ(call("msethi")["index"], index) << fill;
    EXPECT_EQ(call("msethi")["value"], "0");
    EXPECT_EQ(call("mputplg")["points"], "200,400,200,1800,1200,1800,1200,400");
  }
}

// Lays out a bar code command: kind, flags, a 16-bit data length at 2, width at 4, height at 8 and
// the data from 12. The length comes from the string object, so data with zero bytes inside is
// carried whole.
std::vector<uint8_t> bar_command(uint8_t kind, const std::string& data, uint8_t flags = 0) {
  std::vector<uint8_t> c(12 + data.size());
  c[0] = kind;
  c[1] = flags;
  const uint16_t length = static_cast<uint16_t>(data.size());
  std::memcpy(c.data() + 2, &length, 2);
  const int32_t width = 500, height = 7200;
  std::memcpy(c.data() + 4, &width, 4);
  std::memcpy(c.data() + 8, &height, 4);
  std::memcpy(c.data() + 12, data.data(), data.size());
  return c;
}

TEST_F(LwDraw, BarCodesKindsDataAndOptions) {
  device_->position[0] = 7200;
  session_->work.vertical_position = 14400;
  ditbl_->stream.bar_gap = 100;
  ditbl_->stream.bar_ratio = 0x0103;
  ditbl_->stream.bar_quiet_zone = 'I';
  // The literal is split because "\034" would be read as one octal escape and not as a zero byte
  // followed by 34.
  auto c = bar_command(2, std::string("12\0" "34", 5), 0x05);
  ASSERT_EQ(zqlwk_wrwbcd(&ctx_, ditbl_, device_, c.data(), static_cast<uint32_t>(c.size())), 0);
  auto b = call("mlocmwb");
  // Place and size are all divided by 5: 7200, 14400, 500 and 7200 give 1440, 2880, 100 and 1440.
  EXPECT_EQ(b["position"], "1440,2880,100,1440");
  EXPECT_EQ(b["kind"], "1");
  EXPECT_EQ(b["data"], hex(std::string("12\0" "34", 5))) << "kinds 2 and 3 send the whole length";
  EXPECT_EQ(b["options"], "1,0,1,0,1,20,1,259,1");
  // The options carry the gap as 100 / 5 = 20 and the ratio 0x0103 unchanged as 259.
  struct Case {
    uint8_t kind;
    std::string data;
    const char* status;
    uint16_t detail;
    const char* sent;
  };
  // A null in the last column means a refusal before any library call. Kind 1 needs more than two
  // characters, kind 4 stops at the first zero byte and sends 12 of 12,0,3, and kind 5 keeps a
  // leading zero byte. Kinds 7 and 0 are not known to the device.
  const Case cases[] = {
      {1, "12", "47", 0x0DF1, nullptr},
      {1, "123", "", 0, "313233"},
      {4, std::string("12\0" "3", 4), "", 0, "3132"},
      {5, std::string("\0" "12", 3), "", 0, "003132"},
      {7, "1", "09", 0x4DB4, nullptr},
      {0, "1", "09", 0x4DB4, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.kind));
    fresh();
    c = bar_command(k.kind, k.data);
    const int32_t result = zqlwk_wrwbcd(&ctx_, ditbl_, device_, c.data(), static_cast<uint32_t>(c.size()));
    EXPECT_EQ(result, k.sent != nullptr ? 0 : -1);
    if (k.sent != nullptr) {
      EXPECT_EQ(call("mlocmwb")["data"], k.sent);
    } else {
      EXPECT_EQ(error_status() + std::to_string(error_detail()), k.status + std::to_string(k.detail));
      EXPECT_EQ(entries(), "");
    }
  }
  // The library's 3501 is a short bar code; other numbers "09".
  for (const auto& [number, detail] : {std::pair{"3501", 0x0DF1}, std::pair{"12", 0x4DB4}}) {
    fresh();
    script((std::string("mlocmwb=1,mgeterr=") + number).c_str());
    c = bar_command(1, "12345");
    EXPECT_EQ(zqlwk_wrwbcd(&ctx_, ditbl_, device_, c.data(), static_cast<uint32_t>(c.size())), -1);
    EXPECT_EQ(error_detail(), detail) << number;
  }
}

// The header is 44 bytes here, with the data length at 10. Height comes before width, the reverse
// of the order in bar_command.
std::vector<uint8_t> area_command(uint8_t symbol, const std::string& data) {
  std::vector<uint8_t> c(44 + data.size());
  c[0] = symbol;
  const uint16_t length = static_cast<uint16_t>(data.size());
  std::memcpy(c.data() + 10, &length, 2);
  const int32_t height = 3600, width = 14400;
  std::memcpy(c.data() + 12, &height, 4);
  std::memcpy(c.data() + 16, &width, 4);
  std::memcpy(c.data() + 44, data.data(), data.size());
  return c;
}

TEST_F(LwDraw, AreaBarCodesKindsCapabilitiesAndCheckDigit) {
  device_->position[0] = 7200;
  session_->work.vertical_position = 7200;
  ditbl_->prinf->stream_output.caps3 |= kCaps3Kind4000;
  // Kind 10 with 43 digits: the 44th is the modulus-10 check digit, and
  // the length along the reading direction is fixed.
  const std::string digits = "1234567890123456789012345678901234567890123";
  auto c = area_command(10, digits);
  ASSERT_EQ(zqlwk_wrrbcd(&ctx_, ditbl_, device_, c.data(), static_cast<uint32_t>(c.size())), 0);
  auto b = call("mlocbb");
  EXPECT_EQ(b["kind"], "22");
  EXPECT_EQ(b["data"], hex(digits + "6"));
  // The command asks for a width of 14400, which would be 2880, but 3402 is sent. The height 3600
  // / 5 = 720 is taken from the command.
  EXPECT_EQ(b["position"], "1440,1440,3402,720,1,0");
  EXPECT_EQ(b["options"].substr(0, 28), "0,0,0,0,270,0,0,0,0,0,1,0,0,");
  struct Case {
    uint8_t symbol;
    uint16_t caps3;
    uint16_t at34;
    const char* status;
    uint16_t detail;
    const char* kind;
  };
  // Symbol 9 is refused without the bit 0x2000 and becomes kind 15 with it. Symbol 100 is refused
  // even with every bit set, so it is unknown and not merely unsupported. A value other than 0 at
  // offset 34 is refused with a detail of its own.
  const Case cases[] = {
      {2, 0, 0, "", 0, "1"},          {8, 0, 0, "", 0, "7"},      {209, 0, 0, "", 0, "14"},
      {9, 0, 0, "47", 0x0DF0, nullptr}, {9, 0x2000, 0, "", 0, "15"}, {212, 0x4000, 0, "", 0, "18"},
      {100, 0xFFFF, 0, "47", 0x0DF0, nullptr}, {2, 0, 1, "47", 0x0DF5, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.symbol));
    fresh();
    // The word is assigned and not combined, so that a bit granted by an earlier row, or by the
    // check digit part above, cannot let a later symbol through.
    ditbl_->prinf->stream_output.caps3 = k.caps3;
    c = area_command(k.symbol, "12345");
    std::memcpy(c.data() + 34, &k.at34, 2);
    const int32_t result = zqlwk_wrrbcd(&ctx_, ditbl_, device_, c.data(), static_cast<uint32_t>(c.size()));
    EXPECT_EQ(result, k.kind != nullptr ? 0 : -1);
    if (k.kind != nullptr) {
      EXPECT_EQ(call("mlocbb")["kind"], k.kind);
    } else {
      EXPECT_EQ(error_status() + std::to_string(error_detail()), k.status + std::to_string(k.detail));
    }
  }
}

TEST_F(LwDraw, TwoDimensionalCodesWithTheirParameters) {
  device_->position[0] = 7200;
  session_->work.vertical_position = 7200;
  auto c = area_command(216, "QR DATA");
  c[2] = 1;     // rotated 270 degrees
  c[20] = 26;   // error correction from 25
  c[21] = 3;
  c[22] = 1;
  ditbl_->prinf->stream_output.caps3 = 0;
  // The capability is tested before the library is used; the same command bytes succeed below once
  // the bit is there.
  EXPECT_EQ(zqlwk_wrrbcd(&ctx_, ditbl_, device_, c.data(), static_cast<uint32_t>(c.size())), -1);
  EXPECT_EQ(error_detail(), 0x0DF0) << "without the capability";
  ditbl_->prinf->stream_output.caps3 = kCaps3TwoDimensional;
  ditbl_->stream.bar_quiet_zone = 'O';
  fresh();
  ASSERT_EQ(zqlwk_wrrbcd(&ctx_, ditbl_, device_, c.data(), static_cast<uint32_t>(c.size())), 0);
  auto b = call("mloc2bb");
  EXPECT_EQ(b["position"], "1440,1440,2880,720");
  EXPECT_EQ(b["kind"], "1");
  EXPECT_EQ(b["one"], "1");
  EXPECT_EQ(b["data"], hex("QR DATA"));
  // The correction byte 26 arrives as 25, and the rotation byte 1 as 270 degrees.
  EXPECT_EQ(b["parameters"], "32,0,1,1,0,1,0,0,0,0,25,0,0,270,-1,3");
  // The library's 3522 is a short code, other numbers "09" 0x4DBF.
  for (const auto& [number, detail] : {std::pair{"3522", 0x0DF1}, std::pair{"5", 0x4DBF}}) {
    fresh();
    script((std::string("mloc2bb=1,mgeterr=") + number).c_str());
    EXPECT_EQ(zqlwk_wrrbcd(&ctx_, ditbl_, device_, c.data(), static_cast<uint32_t>(c.size())), -1);
    EXPECT_EQ(error_detail(), detail) << number;
  }
}

TEST_F(LwDraw, MediaImagesByLibraryKind) {
  // Without the image bit 0x0010 in capability word 1 the media start refuses with status 66.
  ditbl_->prinf->stream_output.caps1 = 0;
  EXPECT_EQ(zqlwk_vdstr(&ctx_, ditbl_, device_), -1);
  EXPECT_EQ(error_status(), "66");
  ditbl_->prinf->stream_output.caps1 = 0x0010;
  ASSERT_EQ(zqlwk_vdstr(&ctx_, ditbl_, device_), 0);
  const std::string file = dir_.file("logo.bmp");
  // Each pair is the type of the fetched file and the library's kind for it. Type 2 has no
  // counterpart and is stored as -1 while the fetch itself succeeds. It stands last so that the
  // write below finds -1 in the media block.
  for (const auto& [type, kind] : {std::pair{1, 1}, std::pair{6, 3}, std::pair{8, 9}, std::pair{10, 5},
                                   std::pair{12, 6}, std::pair{13, 8}, std::pair{14, 7}, std::pair{2, -1}}) {
    ASSERT_EQ(zqlwk_vdget(&ctx_, ditbl_, device_, file.c_str(), type), 0);
    EXPECT_EQ(stream_media(device_)->image_type, kind) << type;
  }
  // Kind -1 draws nothing.
  const int32_t rectangle[4] = {720, 1440, 7920, 5040};
  EXPECT_EQ(zqlwk_vdwrt(&ctx_, ditbl_, device_, rectangle, 0), 0);
  EXPECT_EQ(entries(), "");
  ASSERT_EQ(zqlwk_vdget(&ctx_, ditbl_, device_, file.c_str(), 10), 0);
  session_->work.origin_x = 720;
  ASSERT_EQ(zqlwk_vdwrt(&ctx_, ditbl_, device_, rectangle, 0x3), 0);
  auto m = call("msetmda");
  EXPECT_EQ(m["kind"], "5,2");
  EXPECT_EQ(m["path"], hex(file));
  // The origin 720 is added to the left edge, (720 + 720) / 5 = 288, and the top is 1440 / 5 =
  // 288. The far corner turns into a size: (7920 - 720) / 5 = 1440 and (5040 - 1440) / 5 = 720.
  EXPECT_EQ(m["area"], "288,288,1440,720");
  EXPECT_EQ(m["placement"], "1,0,1,1,1");
  // The end also has to clear the device's pointer, so that nothing later reaches a media block
  // that has ended.
  EXPECT_EQ(zqlwk_vdend(&ctx_, ditbl_, device_), 0);
  EXPECT_EQ(device_->media, nullptr);
}

// The items of a page set-up list: number, data length and data.
struct PageItem {
  uint16_t number;
  std::string data;
};
// Builds the list and takes it apart again, so the tests can name items instead of offsets. The
// first four bytes hold the length of the whole list, themselves included, which is why the walk
// starts at 4 and compares against the total.
std::vector<PageItem> page_items(const LwPageValues& v, const StreamOutput& out) {
  uint8_t buffer[kLwPageList];
  EXPECT_TRUE(lw_page_items(v, out, buffer));
  uint32_t total = 0;
  std::memcpy(&total, buffer, 4);
  std::vector<PageItem> items;
  for (uint32_t at = 4; at + 4 <= total;) {
    uint16_t number = 0, length = 0;
    std::memcpy(&number, buffer + at, 2);
    std::memcpy(&length, buffer + at + 2, 2);
    items.push_back({number, std::string(reinterpret_cast<char*>(buffer) + at + 4, length)});
    at += 4 + length;
  }
  return items;
}
// Keeps the order of the list, so the comparisons with it check the sequence of the items as well
// as their presence.
std::string numbers_of(const std::vector<PageItem>& items) {
  std::string text;
  for (const PageItem& i : items) text += (text.empty() ? "" : " ") + std::to_string(i.number);
  return text;
}
// Gives null for an item that is not in the list. The result points into the vector passed in, so
// it can be used only as long as that vector lives.
const PageItem* item(const std::vector<PageItem>& items, uint16_t number) {
  for (const PageItem& i : items)
    if (i.number == number) return &i;
  return nullptr;
}
// The offset counts from the start of the item with its four header bytes, so 4 is the first data
// byte. An absent item or one that is too short reads as 0.
uint16_t word_at(const PageItem* i, uint32_t at) {
  uint16_t w = 0;
  if (i != nullptr && at - 4 + 2 <= i->data.size()) std::memcpy(&w, i->data.data() + at - 4, 2);
  return w;
}
// Uses the same offsets as word_at, but an absent byte gives -1, which no stored byte can equal.
int byte_at(const PageItem* i, uint32_t at) {
  return i != nullptr && at - 4 < i->data.size() ? static_cast<uint8_t>(i->data[at - 4]) : -1;
}

TEST(LwPageItems, ItemsAndTheirValues) {
  LwPageValues v;
  // Length and width are in 1/7200 inch and describe an A4 page, about 11.69 by 8.27 inches.
  v.page_length = 84188;
  v.page_width = 59527;
  StreamOutput out{};
  auto items = page_items(v, out);
  EXPECT_EQ(numbers_of(items), "256 528 544 592 608 576 624 531 640");
  EXPECT_EQ(word_at(item(items, 256), 4), 1) << "copies 0 send 1";
  EXPECT_EQ(byte_at(item(items, 544), 4), 4);
  EXPECT_EQ(byte_at(item(items, 592), 4), 1);
  EXPECT_EQ(byte_at(item(items, 576), 4), 1);
  EXPECT_EQ(byte_at(item(items, 624), 4), 224);
  EXPECT_EQ(byte_at(item(items, 640), 4), 4);
  // The scale item 534 appears only when this option bit is declared, and it takes its place
  // before 531. Without any scaling both of its factors are 100.
  out.options[1] = 0x10;
  items = page_items(v, out);
  EXPECT_EQ(numbers_of(items), "256 528 544 592 608 576 624 534 531 640");
  EXPECT_EQ(word_at(item(items, 534), 4), 100);
  EXPECT_EQ(word_at(item(items, 534), 6), 100);

  v.copies = 300;
  // The list built here is a temporary that lives to the end of the full expression, so the
  // pointer from item is still good inside word_at. Storing that pointer for a later line would
  // leave it dangling. The copies stop at 255.
  EXPECT_EQ(word_at(item(page_items(v, out), 256), 4), 255);
  v.copies = 255;
  EXPECT_EQ(word_at(item(page_items(v, out), 256), 4), 255);

  // A pending change to long-edge printing ("F "), then the next page.
  v.duplex = 0x201;
  // While the change is pending item 577 holds 3, afterwards 1. Item 576 moves from 1 on the plain
  // page to 2 for this duplex value.
  v.duplex_change_pending = true;
  EXPECT_EQ(byte_at(item(page_items(v, out), 577), 4), 3);
  v.duplex_change_pending = false;
  EXPECT_EQ(byte_at(item(page_items(v, out), 577), 4), 1);
  EXPECT_EQ(byte_at(item(page_items(v, out), 576), 4), 2);

  // Scaling percentages are held in 8 bits and limited to 50..200.
  v.scaling = true;
  for (const auto& [percent, factor] : {std::pair{250, 200}, std::pair{20, 50}, std::pair{120, 120}}) {
    v.percent = static_cast<uint8_t>(percent);
    EXPECT_EQ(word_at(item(page_items(v, out), 534), 4), factor) << percent;
    EXPECT_EQ(word_at(item(page_items(v, out), 534), 6), factor) << percent;
  }
  // B4 scaled without a mode at 70 percent is printed on A3.
  v.paper = 20;
  v.percent = 70;
  EXPECT_EQ(byte_at(item(page_items(v, out), 640), 4), 3);
  v.scale_mode = 1;
  EXPECT_EQ(byte_at(item(page_items(v, out), 640), 4), 255) << "a mode prints on the page's own size";
  // The length is sent in hundredths of an inch, 84188 / 72 = 1169. In its own unit it would not
  // fit the 16-bit word.
  EXPECT_EQ(word_at(item(page_items(v, out), 640), 6), 84188 / 72);
}

TEST(LwPageItems, OverlaySourcesNamesAndBinding) {
  LwPageValues v;
  StreamOutput out{};
  const std::string name32(32, 'o');
  v.overlay_name = name32.c_str();
  v.overlay_folder = "/ovl";
  v.overlay_repeat = 3;
  auto items = page_items(v, out);
  ASSERT_NE(item(items, 257), nullptr);
  // The data is a pointer, the repeat count in the first of the next four bytes, and the name in
  // 32 bytes. Hence the count is read at 4 plus the pointer's size and the name starts four bytes
  // behind the pointer.
  EXPECT_EQ(item(items, 257)->data.size(), sizeof(void*) + 36);
  EXPECT_EQ(word_at(item(items, 257), 4 + sizeof(void*)), 3);
  EXPECT_EQ(item(items, 257)->data.substr(sizeof(void*) + 4), name32);
  const std::string name33(33, 'o');
  v.overlay_name = name33.c_str();
  // One byte over the field drops the whole item; the name is not shortened.
  EXPECT_EQ(item(page_items(v, out), 257), nullptr) << "a 33-byte name";
  struct Source {
    uint16_t source;
    int code;
    size_t data;   // with the name "TRAY" held
  };
  // The data is four bytes, or eight when the name TRAY follows. Sources 5 and 16 leave the name
  // out though it is set, while source 12 shares code 255 with 4 and keeps it.
  v.source_name = "TRAY";
  for (const Source& s : {Source{3, 128, 8}, Source{4, 255, 8}, Source{5, 255, 4}, Source{6, 3, 8}, Source{16, 0, 4},
                          Source{12, 255, 8}}) {
    v.source = s.source;
    // The list is held in a variable because the pointer to its item is used in the statements
    // that follow.
    const auto listed = page_items(v, out);
    const PageItem* tray = item(listed, 592);
    EXPECT_EQ(byte_at(tray, 4), s.code) << s.source;
    EXPECT_EQ(tray->data.size(), s.data) << s.source;
  }
  // Landscape binding flags and the margin with its origin.
  v.orientation = 2;
  // Orientation 2 takes the second origin row. The margin item then holds 720 / 5 = 144 and the
  // origin as 500 / 5 = 100 and 1000 / 5 = 200.
  v.bind_landscape = true;
  v.binding_margin = 720;
  v.origin[1][0] = 500;
  v.origin[1][1] = 1000;
  items = page_items(v, out);
  EXPECT_EQ(byte_at(item(items, 624), 4), 1);
  EXPECT_EQ(byte_at(item(items, 528), 4), 2);
  const PageItem* margin = item(items, 625);
  EXPECT_EQ(word_at(margin, 4), 0xFFFF);
  EXPECT_EQ(word_at(margin, 6), 144);
  EXPECT_EQ(word_at(margin, 8), 100);
  EXPECT_EQ(word_at(margin, 10), 200);
  // User paper sizes, a continuous form.
  v.paper = 255;
  v.paper_width = 50000;
  v.paper_length = 60000;
  // The second word of the item is the paper length, 60000 / 5 = 12000.
  EXPECT_EQ(word_at(item(page_items(v, out), 547), 6), 12000);
  v.form_kind = 1;
  v.continuous_name = "ROLL";
  items = page_items(v, out);
  // A continuous form replaces the items after the copies: 545 and 597 stand where a cut sheet has
  // 528 and 544.
  EXPECT_EQ(numbers_of(items).substr(0, 11), "256 545 597");
  EXPECT_EQ(item(items, 597)->data.substr(4), "ROLL");
}

TEST_F(LwDraw, PageSetUpSendsTheListThenTheColourTable) {
  ditbl_->colours[0] = 255;
  // This is the third byte of the last of the 32 entries. It comes out as the final number of the
  // logged text, so the fourth byte of an entry is not sent.
  ditbl_->colours[4 * 31 + 2] = 7;
  ASSERT_EQ(zqlwk_pgctl(&ctx_, ditbl_, device_), 0);
  EXPECT_EQ(entries(), "msetbwp msetdtc");
  const std::string colours = call("msetdtc")["colours"];
  EXPECT_EQ(call("msetdtc")["count"], "32");
  EXPECT_EQ(colours.substr(0, 6), "255,0,");
  EXPECT_EQ(colours.substr(colours.size() - 2), ",7");
  // Numbers 8100 and 8150 give status 91 but 8200 does not. When the page list is refused the
  // colour table is not sent at all.
  expect_failures({{"msetbwp=1,mgeterr=8150", "91", 0x0DB0, "msetbwp mgeterr"},
                   {"msetbwp=1,mgeterr=8100", "91", 0x0DB0, "msetbwp mgeterr"},
                   {"msetbwp=1,mgeterr=8200", "09", 0x4DB0, "msetbwp mgeterr"},
                   {"msetbwp=1,mgeterr=2004", "GG", 0x4DB0, "msetbwp mgeterr"},
                   {"msetdtc=1,mgeterr=1", "09", 0x4DBE, "msetbwp msetdtc mgeterr"}},
                  [&] { return zqlwk_pgctl(&ctx_, ditbl_, device_); });
  expect_failures({{"mchgpag=1,mgeterr=2005", "GG", 0x4DB1, "mchgpag mgeterr"},
                   {"mchgpag=1,mgeterr=3", "09", 0x4DB1, "mchgpag mgeterr"}},
                  [&] { return zqlwk_pgset(&ctx_, ditbl_, device_); });
}

// The items of the list the stand-in logged for `msetbwp`.
std::vector<PageItem> logged_items(const std::string& hex_list) {
  // Turns the logged hexadecimal back into bytes, two digits to a byte, and walks them as
  // page_items does. The end is taken from the bytes received and not from the length word at the
  // front.
  std::string bytes;
  for (size_t i = 0; i + 1 < hex_list.size(); i += 2) bytes += static_cast<char>(std::stoi(hex_list.substr(i, 2), nullptr, 16));
  std::vector<PageItem> items;
  for (size_t at = 4; at + 4 <= bytes.size();) {
    uint16_t number = 0, length = 0;
    std::memcpy(&number, bytes.data() + at, 2);
    std::memcpy(&length, bytes.data() + at + 2, 2);
    items.push_back({number, bytes.substr(at + 4, length)});
    at += 4 + length;
  }
  return items;
}

// The page's values as the session holds them at page start: copies,
// duplex change, binding, origins, scaling, n-up and the overlay's repeat
// count of the printer information.
TEST_F(LwDraw, PageValuesOfTheSessionReachTheList) {
  // The page's own copy count is left at 0, so the 3 of the printer information has to be used.
  // The lines are read when the session opens, which is why a new session is needed.
  ASSERT_TRUE(reopen("CMPCTTYPE 4V\nOVLPREPEAT 3\nCOPYN 3\n")) << status();
  PageSettings& page = ditbl_->device.page;
  page.form_kind = 2;
  page.print_format = 1;
  page.paper_size = 4;
  page.duplex = 0x201;
  page.duplex_change_pending = 1;
  page.binding_switch = 1;
  std::strcpy(page.first_overlay, "/ovl/OV1");
  ditbl_->device.origin[0][0] = 1440;
  ditbl_->device.origin[0][1] = 720;
  // A margin of 725 becomes 145, and the origin 1440 and 720 become 288 and 144.
  ditbl_->device.binding[0] = 725;
  ditbl_->pdf.adjust_flags |= kPdfAdjustSize;
  // The percentage is held wider than 8 bits in the session. It has to be limited to 200 before it
  // goes into the 8-bit field of the page values, where 300 would turn into 300 - 256 = 44.
  ditbl_->pdf.adjust_percent = 300;
  // The page control of the device dispatch.
  auto page_control = [&] {
    // Clears the log before each request, so the list read afterwards belongs to this page and not
    // to the one before.
    fresh();
    return zqfwr001_ioctl(&ctx_, ditbl_, device_, &session_->work, kRequestPageControl);
  };
  ASSERT_EQ(page_control(), 0) << error_status();
  auto items = logged_items(call("msetbwp")["list"]);
  EXPECT_EQ(numbers_of(items), "256 528 544 592 608 576 577 257 624 625 534 531 640");
  EXPECT_EQ(word_at(item(items, 256), 4), 3) << "COPYN without COPY";
  EXPECT_EQ(byte_at(item(items, 577), 4), 3) << "the pending long-edge change";
  EXPECT_EQ(word_at(item(items, 257), 4 + sizeof(void*)), 3);
  EXPECT_EQ(byte_at(item(items, 624), 4), 17) << "portrait binding";
  const PageItem* margin = item(items, 625);
  EXPECT_EQ(word_at(margin, 6), 145);
  EXPECT_EQ(word_at(margin, 8), 288);
  EXPECT_EQ(word_at(margin, 10), 144);
  EXPECT_EQ(word_at(item(items, 534), 4), 200) << "300 percent is not wrapped to 44";
  EXPECT_EQ(byte_at(item(items, 531), 4), 4);
  EXPECT_EQ(byte_at(item(items, 531), 6), 1);
  EXPECT_EQ(byte_at(item(items, 640), 4), 255) << "a percentage prints on the page's own size";

  // The next page: the change is done, COPY and fitting come from the
  // control records, the origin alone gives a margin of 0.
  page.copies = 7;
  // A negative value means that no margin is given, which is different from a margin of 0.
  ditbl_->device.binding[0] = -1;
  // The percentage is set to 0 so that the fitting decides. Width would need 50 percent and length
  // 100, and the smaller is used for both so that the page keeps its proportions.
  ditbl_->pdf.adjust_percent = 0;
  ditbl_->pdf.fit_kind = 1;
  ditbl_->pdf.fit_width = 59527 / 2;
  ditbl_->pdf.fit_height = 84188;
  page.page_width = 59527;
  page.page_length = 84188;
  ASSERT_EQ(page_control(), 0) << error_status();
  items = logged_items(call("msetbwp")["list"]);
  EXPECT_EQ(word_at(item(items, 256), 4), 7);
  // The test does not reset the pending flag itself, so the 1 shows that the first page control
  // has cleared it.
  EXPECT_EQ(byte_at(item(items, 577), 4), 1);
  EXPECT_EQ(word_at(item(items, 625), 6), 0);
  EXPECT_EQ(word_at(item(items, 534), 4), 50) << "half the width, the smaller factor for both";
  EXPECT_EQ(word_at(item(items, 534), 6), 50);
  // Neither origin nor margin: no item 625.
  ditbl_->device.origin[0][0] = ditbl_->device.origin[0][1] = -1;
  ASSERT_EQ(page_control(), 0);
  EXPECT_EQ(item(logged_items(call("msetbwp")["list"]), 625), nullptr);
}

// The printer information's scaling applies to pages that ask for none:
// scaling without a mode at SCALEPER's percentage, which also chooses the
// output paper of an A4 page (A3 at 70 percent, else B4); the page's own
// SCAL goes first.
TEST_F(LwDraw, PrinterScalingWithoutAMode) {
  // Each row opens its own session, since the printer information is read at the open. The factor
  // is expected in both directions, and paper is the first byte of item 640.
  struct Case {
    const char* lines;
    bool page_scale;
    int factor;
    int paper;
  };
  // With PRTSCALE N the percentage 70 is ignored, leaving factor 100 and paper 4. In the last row
  // the page's 80 replaces the printer's 70, and the output paper becomes 255, the page's own
  // size.
  const Case cases[] = {{"PRTSCALE Y\nSCALEPER 70\n", false, 70, 3},
                        {"PRTSCALE Y\nSCALEPER 120\n", false, 120, 20},
                        {"PRTSCALE N\nSCALEPER 70\n", false, 100, 4},
                        {"PRTSCALE Y\nSCALEPER 70\n", true, 80, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lines) + (c.page_scale ? " SCAL 80" : ""));
    ASSERT_TRUE(reopen(c.lines)) << status();
    PageSettings& page = ditbl_->device.page;
    page.form_kind = 2;
    page.print_format = 1;
    page.paper_size = 4;
    if (c.page_scale) {
      // The flag marks the percentage as the page's own request and is set together with it.
      ditbl_->pdf.adjust_flags |= kPdfAdjustSize;
      ditbl_->pdf.adjust_percent = 80;
    }
    fresh();
    ASSERT_EQ(zqfwr001_ioctl(&ctx_, ditbl_, device_, &session_->work, kRequestPageControl), 0) << error_status();
    const auto items = logged_items(call("msetbwp")["list"]);
    EXPECT_EQ(word_at(item(items, 534), 4), c.factor);
    EXPECT_EQ(word_at(item(items, 534), 6), c.factor);
    EXPECT_EQ(byte_at(item(items, 640), 4), c.paper);
  }
}

}  // namespace
