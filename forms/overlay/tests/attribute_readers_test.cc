// The draw state's line definitions and the attribute readers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "forms/overlay/overlay.h"
#include "forms/overlay/tests/overlay_fixture.h"

namespace {

using namespace overlay_fixture;

// Dash, gap, dash, gap and the number of lengths in use, gathered so that one EXPECT_EQ compares
// them all. The type has no stream operator, so gtest prints a mismatch as raw bytes; the type
// number added to the message tells which case failed.
struct Pattern {
  int16_t d1, g1, d2, g2, count;
  bool operator==(const Pattern&) const = default;
};
Pattern line_of(const OverlayPrimitiveAttributes& a) {
  return {a.linePattern[0], a.linePattern[1], a.linePattern[2], a.linePattern[3], a.linePatternCount};
}
Pattern edge_of(const OverlayPrimitiveAttributes& a) {
  return {a.edgePattern[0], a.edgePattern[1], a.edgePattern[2], a.edgePattern[3], a.edgePatternCount};
}

class AttributeReadersTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture object for each test, so definitions rewritten by one test do not
  // reach the next. Within a test, state_ and attributes_ carry over from case to case.
  void SetUp() override { fosetlinedef(state_.get()); }
  std::unique_ptr<OverlayDrawState> state_ = std::make_unique<OverlayDrawState>();
  OverlayPrimitiveAttributes attributes_{};
};

TEST_F(AttributeReadersTest, LineTypesGiveKindsAndPatterns) {
  struct Case {
    int16_t type;
    uint8_t kind;
    Pattern pattern;
  };
  // Types 7 and -20000 have no definition of their own and come out like type 1, solid with all
  // ones. Kind 1 does not imply that pattern: types 0 and 5 share the kind but bring other
  // lengths.
  Case cases[] = {
      {1, 1, {1, 1, 1, 1, 1}},       {2, 3, {20, 5, 0, 0, 2}},       {3, 2, {5, 8, 0, 0, 2}},
      {4, 4, {30, 5, 5, 5, 4}},      {5, 1, {20, 4, 4, 4, 4}},       {0, 1, {36, 12, 0, 0, 2}},
      {-16388, 6, {0, 0, 0, 0, 4}},  {-16385, 3, {20, 5, 0, 0, 2}},  {7, 1, {1, 1, 1, 1, 1}},
      {-20000, 1, {1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    // The low five bits of the header word give the parameter length in bytes: 0x5042 ends in 2,
    // room for just the 16-bit type.
    Bytes element = words({0x5042, static_cast<uint16_t>(c.type)});
    foreadlinekind(element.data(), &attributes_, state_.get());
    EXPECT_EQ(attributes_.lineKind, c.kind) << c.type;
    EXPECT_EQ(attributes_.lineType, c.type);
    EXPECT_EQ(line_of(attributes_), c.pattern) << c.type;
  }
  EXPECT_EQ(state_->lineDefinitions[18].dash1, 20) << "line type 2 rewrote its slot";
}

TEST_F(AttributeReadersTest, EdgeTypesReadWithoutRewriting) {
  // Unlike foreadlinekind, which rewrites a slot for line type 2, the edge reader must leave the
  // state alone. The copy is taken before the first case so that the memcmp at the end covers all
  // four.
  OverlayDrawState before = *state_;
  struct Case {
    int16_t type;
    uint8_t kind;
    Pattern pattern;
  };
  Case cases[] = {{3, 2, {5, 8, 0, 0, 2}}, {2, 3, {20, 5, 0, 0, 2}}, {4, 4, {30, 5, 5, 5, 4}}, {9, 1, {1, 1, 1, 1, 1}}};
  for (const Case& c : cases) {
    Bytes element = words({0x5362, static_cast<uint16_t>(c.type)});
    foreadlinekind2(element.data(), &attributes_, state_.get());
    EXPECT_EQ(attributes_.edgeKind, c.kind) << c.type;
    EXPECT_EQ(edge_of(attributes_), c.pattern) << c.type;
  }
  EXPECT_EQ(0, std::memcmp(&before, state_.get(), sizeof before));
}

TEST_F(AttributeReadersTest, LineDefinitionsAreCappedAndReachTheCurrentLine) {
  attributes_.lineType = -16390;
  // Lengths are divided by 6 and then capped: 6000 gives 1000, stored as 999, and 600 gives 100.
  // The current lineType equals the defined type, so the new pattern must also show up in the
  // attributes at once.
  Bytes two = words({0x6038, 63, 0, static_cast<uint16_t>(-16390), 0, 0, 2, 6000, 600});
  foreadlinedef(two.data(), &attributes_, state_.get());
  // Type -16390 lies 10 above -16400, and slot 10 is the one that changes.
  const OverlayLineDefinition& slot = state_->lineDefinitions[10];
  EXPECT_EQ(slot.dash1, 999);
  EXPECT_EQ(slot.gap1, 100);
  EXPECT_EQ(slot.elementCount, 2);
  EXPECT_EQ(line_of(attributes_), (Pattern{999, 100, 0, 0, 2}));

  // Clearing lineType leaves the edge as the only user of type -16400, so this definition can
  // reach the attributes through edgeType alone.
  attributes_.lineType = 0;
  attributes_.edgeType = -16400;
  Bytes four = words({0x6038, 63, 0, static_cast<uint16_t>(-16400), 0, 0, 4, 60, 120, 180, 240});
  foreadlinedef(four.data(), &attributes_, state_.get());
  EXPECT_EQ(edge_of(attributes_), (Pattern{10, 20, 30, 40, 4}));

  OverlayDrawState before = *state_;
  // -16384 is one above -16385, which the first test still reads as a dashed type; a definition
  // for it is ignored and no slot changes.
  Bytes outside = words({0x6038, 63, 0, static_cast<uint16_t>(-16384), 0, 0, 2, 60, 60});
  foreadlinedef(outside.data(), &attributes_, state_.get());
  EXPECT_EQ(0, std::memcmp(&before, state_.get(), sizeof before));
}

TEST_F(AttributeReadersTest, ExtendedTypesInBothForms) {
  // Low five bits of 31, as in 0x54DF, mean that the next word holds the length, here 8 bytes.
  Bytes long8 = words({0x54DF, 0x0008, 8, 0, 77});
  foreadlinekindEx(long8.data(), &attributes_);
  EXPECT_EQ(attributes_.lineKind, 12);
  EXPECT_EQ(attributes_.extLineValue, 77);

  Bytes short3 = words({0x54C2, 3});
  foreadlinekindEx(short3.data(), &attributes_);
  EXPECT_EQ(attributes_.lineKind, 4);

  // Code 9 with 16 values: 14 are stored, and counted.
  Bytes long9 = words({0x54FF, 44, 9, 0, 0, 0, 0, 16});
  // The declared 44 bytes are six words up to the count, 12 bytes, and 16 values of two bytes
  // each. All values lie inside the element, so the limit of 14 comes from the storage and not
  // from the length.
  for (uint16_t i = 1; i <= 16; ++i) append16(long9, i);
  foreadlinekindEx2(long9.data(), &attributes_);
  EXPECT_EQ(attributes_.edgeKind, 13);
  EXPECT_EQ(attributes_.extEdgePatternCount, 14);
  EXPECT_EQ(attributes_.extEdgePattern[13], 14);

  // A short form holds at most 9 values, whatever its count says: the
  // bytes behind it are not its own.
  Bytes short9 = words({0x54FE, 9, 0, 0, 0, 0, 16});
  // 0x54FE declares 30 bytes; the 12 up to the count leave 18, which is nine values.
  for (uint16_t i = 1; i <= 16; ++i) append16(short9, i);
  foreadlinekindEx2(short9.data(), &attributes_);
  EXPECT_EQ(attributes_.extEdgePatternCount, 9);
  EXPECT_EQ(attributes_.extEdgePattern[8], 9);
}

// Readers given an element whose header word holds fewer bytes than the
// field read nothing behind it: the fields and the state stay as they were.
TEST_F(AttributeReadersTest, ReadersStayInsideTheElement) {
  const OverlayDrawState before = *state_;
  struct Case {
    const char* what;
    Bytes element;  // the header word's length ends before the field; the bytes behind would change it
    void (*read)(const uint8_t*, OverlayPrimitiveAttributes*, OverlayDrawState*);
  };
  // The header lengths place each cut: 0x602E declares 14 bytes, enough for the six leading words
  // and one of two lengths; 0x6030 declares 16, two of four; 0x54C4 declares 4, ending just before
  // the value 77. Captureless lambdas convert to plain function pointers, so foreadlinekindEx,
  // which takes no state, fits the same table.
  Case cases[] = {
      {"line type of no parameters", words({0x5040, 3}), foreadlinekind},
      {"edge type of no parameters", words({0x5140, 3}), [](const uint8_t* e, OverlayPrimitiveAttributes* a,
                                                            OverlayDrawState* s) { foreadlinekind2(e, a, s); }},
      {"line definition cut at its lengths", words({0x602E, 63, 0, static_cast<uint16_t>(-16400), 0, 0, 2, 60, 60}),
       foreadlinedef},
      {"four lengths of which two are held",
       words({0x6030, 63, 0, static_cast<uint16_t>(-16399), 0, 0, 4, 60, 60, 60, 60}), foreadlinedef},
      {"extended type without its code", words({0x54C0, 8, 0, 77}),
       [](const uint8_t* e, OverlayPrimitiveAttributes* a, OverlayDrawState*) { foreadlinekindEx(e, a); }},
      {"extended code 8 without its value", words({0x54C4, 8, 0, 77}),
       [](const uint8_t* e, OverlayPrimitiveAttributes* a, OverlayDrawState*) { foreadlinekindEx(e, a); }},
  };
  for (const Case& c : cases) {
    // Fresh zeroed attributes for each case make a stored kind visible, since the kinds read in
    // the other tests start at 1.
    OverlayPrimitiveAttributes attributes{};
    c.read(c.element.data(), &attributes, state_.get());
    EXPECT_EQ(attributes.lineKind, 0) << c.what;
    EXPECT_EQ(attributes.edgeKind, 0) << c.what;
    EXPECT_EQ(attributes.lineType, 0) << c.what;
    EXPECT_EQ(0, std::memcmp(&before, state_.get(), sizeof before)) << c.what;
  }
  // The deciding word is the third, bytes 4 and 5. 0x6024 declares 4 bytes and leaves it out,
  // 0x6026 declares 6 and includes it.
  EXPECT_EQ(fordlineend(words({0x6024, 53, 0, 0}).data()), 1) << "line end past the element: the default";
  EXPECT_EQ(fordlineend(words({0x6026, 53, 0, 0}).data()), 3);
}

TEST_F(AttributeReadersTest, PatternsInPrinterDotsAndLineEnds) {
  attributes_.linePattern[0] = 20;
  attributes_.linePattern[1] = 5;
  attributes_.edgePattern[0] = 7;
  int16_t dots[4];
  // Patterns are kept in dots at 240 per inch: 20 * 400 / 240 is 33.3, giving 33, and at 240 the
  // 20 comes back unchanged.
  fordlinekind(&attributes_, 400, dots);
  EXPECT_EQ(dots[0], 33);
  EXPECT_EQ(dots[1], 8);
  fordlinekind(&attributes_, 240, dots);
  EXPECT_EQ(dots[0], 20);
  // 7 * 160 / 240 is 4.67 and gives 5, so the result is rounded to the nearest dot, not cut off.
  fordlinekind2(&attributes_, 160, dots);
  EXPECT_EQ(dots[0], 5);
  EXPECT_EQ(fordlineend(words({0x6026, 11, 0, 0}).data()), 3);
  EXPECT_EQ(fordlineend(words({0x6026, 11, 0, 1}).data()), 2);
  EXPECT_EQ(fordlineend(words({0x6026, 20, 0, 9}).data()), 1);
}

TEST_F(AttributeReadersTest, FontListStopsWhenFullAndSubstitutes) {
  Bytes list = words({0x11BF, 0x7FFF, 8});
  // Drops the third word, leaving the header and its long length; the loop then adds a length word
  // before each name.
  list.resize(4, 0);
  for (int i = 0; i < 500; ++i) {
    append16(list, 8);
    std::string name = "FONT" + std::to_string(1000 + i).substr(1);
    name.resize(8, ' ');
    list.insert(list.end(), name.begin(), name.end());
  }
  EXPECT_EQ(foreadfontdef(list.data(), static_cast<int32_t>(list.size()), state_.get(), nullptr), 0);
  EXPECT_EQ(state_->fontList.count, 481);
  EXPECT_EQ(state_->fontList.entryLength, 8);
  // The size counts the stored names at the entry length plus 8 bytes: 481 * 8 + 8 = 3856.
  EXPECT_EQ(state_->fontList.size, 481 * 8 + 8);

  // A short list whose second name is substituted.
  const char* pairs[2] = {"MINCHO", "IPAMincho"};
  std::vector<uint8_t> table(2 + sizeof pairs);
  table[0] = 2;
  table[1] = 1;
  // The table holds the pointers themselves, not the text, so the strings must outlive the call.
  // They start at offset 2, which is not aligned for a pointer, hence the memcpy.
  std::memcpy(table.data() + 2, pairs, sizeof pairs);
  Bytes two = words({0x11AC, 10});
  for (const char* name : {"GOTHIC", "MINCHO"}) {
    std::string n = name;
    n.resize(10, '\0');
    two.insert(two.end(), n.begin(), n.end());
    // The list is 14 bytes long after the first name and 26 after the second, so only the second
    // name gets a length word from here.
    if (two.size() < 26) append16(two, 10);
  }
  EXPECT_EQ(foreadfontdef(two.data(), static_cast<int32_t>(two.size()), state_.get(), table.data()), 1);
  EXPECT_EQ(state_->fontList.count, 2);
  EXPECT_EQ(std::string(state_->fontList.names, 6), "GOTHIC");
  // The second name starts one entry length, 10 bytes, behind the first; the substitute's nine
  // characters fit into it.
  EXPECT_EQ(std::string(state_->fontList.names + 10, 9), "IPAMincho");
  EXPECT_EQ(state_->fontList.size, 28);
}

TEST_F(AttributeReadersTest, OptionBytesAreKeptInTheState) {
  fosetorgpoint(state_.get(), 12, -3);
  EXPECT_EQ(state_->originPoint[0], 12);
  EXPECT_EQ(state_->originPoint[1], -3);
  fosetcolflg(state_.get(), 1);
  fosetmededition(state_.get(), 2);
  fosetoutcharcode(state_.get(), 0xFF);
  EXPECT_EQ(fogetcolflg(state_.get()), 1);
  EXPECT_EQ(fogetmededition(state_.get()), 2);
  // 0xFF has to come back as 255; a signed byte on the way would turn it into -1.
  EXPECT_EQ(fogetoutcharcode(state_.get()), 0xFF);
}

}  // namespace
