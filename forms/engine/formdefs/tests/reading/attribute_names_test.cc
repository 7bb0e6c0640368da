// frmdatmn over definitions built in memory: the records of section 1 in
// mode 2, the distinct names of sections 1, 21 and 17 in mode 1, and a
// named part that would run past the section placed after it.
#include <gtest/gtest.h>

#include "forms/engine/formdefs/tests/reading/memory_definition.h"

namespace formdefs::testing {
namespace {

std::vector<uint8_t> section1_of(std::vector<std::pair<uint8_t, std::string>> records) {
  std::vector<uint8_t> s;
  for (const auto& [code, name] : records) s.push_back(code), s.push_back(0x80), add_text(s, name, 4);
  return s;
}
// A named record of section 21: length byte, byte 1, name at +8.
void add_named(std::vector<uint8_t>& to, const std::string& name, uint8_t flags, uint8_t length = 16) {
  const size_t at = to.size();
  to.resize(at + length, 0);
  to[at] = length, to[at + 1] = flags;
  std::memcpy(to.data() + at + 8, name.data(), 4);
}

struct Names {
  MemoryDefinition d;
  FrmdAttrName record{};
  FrmdHandle handle{d.header(), nullptr, nullptr, nullptr, &record};
  uint8_t text[258] = {};

  Names(uint8_t version, const std::vector<uint8_t>& section21, uint8_t first, uint8_t second) {
    d.header()[kHeaderVersion] = version;
    d.place(1, section1_of({{0x7D, "X   "}, {0x01, "Y   "}, {0x02, "X   "}}));
    d.header()[136] = 3;
    d.place(21, section21);
    d.header()[144] = first, d.header()[145] = second;
    std::vector<uint8_t> s17;
    for (const char* name : {"Y   ", "W   ", "W   "}) s17.push_back(0), s17.push_back(0x80), add_text(s17, name, 4);
    add16(s17, 0xFFFF);
    d.place(17, s17);
  }
  std::string next(uint8_t level, int32_t* result) {
    *result = frmdatmn(level, &handle, text);
    return std::string(record.name, 4);
  }
};

std::vector<uint8_t> named_y_z() {
  std::vector<uint8_t> s;
  add_named(s, "Y   ", 0x80);
  add_named(s, "Q   ", 0x00);  // not named: never returned
  add_named(s, "Z   ", 0x88);
  return s;
}

TEST(AttributeNamesTest, DistinctNamesFromEachSource) {
  struct Step {
    std::string name;
    uint8_t where, source, flags;
  };
  struct Case {
    uint8_t version;
    std::vector<Step> steps;
  } cases[] = {
      {7, {{"X   ", 0xC0, 0, 0x11}, {"Y   ", 0x60, 0, 0x11}, {"Z   ", 0x20, 128, 0x11}}},
      // Above version 7 section 17 follows, and names met there are marked.
      {8, {{"X   ", 0xC0, 0, 0x11}, {"Y   ", 0x70, 0, 0x11}, {"Z   ", 0x20, 128, 0x11}, {"W   ", 0x10, 128, 0x11}}},
  };
  for (const Case& c : cases) {
    Names n(c.version, named_y_z(), 1, 2);
    int32_t result = 0;
    for (const Step& step : c.steps) {
      EXPECT_EQ(n.next(1, &result), step.name) << int(c.version);
      EXPECT_EQ(result, 1);
      EXPECT_EQ(n.record.where, step.where) << step.name << int(c.version);
      EXPECT_EQ(n.record.source_kind, step.source) << step.name;
      EXPECT_EQ(n.record.flags, step.flags) << step.name;
    }
    n.next(1, &result);
    EXPECT_EQ(result, -1) << int(c.version);
    n.next(1, &result);
    EXPECT_EQ(result, -1);
    // A restart gives the first name again.
    ASSERT_EQ(frreadinit(1, &n.handle, 4), 1);
    EXPECT_EQ(n.next(1, &result), "X   ");
  }
}

TEST(AttributeNamesTest, Section1AsItIsInMode2) {
  Names n(7, named_y_z(), 1, 2);
  int32_t result = 0;
  const char* names[] = {"X   ", "Y   ", "X   "};
  const uint8_t where[] = {0xC0, 0x40, 0x40};
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(n.next(2, &result), names[j]);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(n.record.where, where[j]);
  }
  EXPECT_EQ(n.record.code, 0x02);
  n.next(2, &result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(frmdatmn(3, &n.handle, n.text), -4);
  EXPECT_EQ(frmdatmn(1, &n.handle, nullptr), 0);
}

TEST(AttributeNamesTest, NamedPartEndsWithinItsSection) {
  struct Case {
    const char* what;
    std::vector<uint8_t> section21;
    std::vector<std::string> names;
  };
  std::vector<uint8_t> zero_length;
  add_named(zero_length, "Z   ", 0x80), zero_length.push_back(0), zero_length.resize(48, 0);
  std::vector<uint8_t> too_long;
  add_named(too_long, "Z   ", 0x80), add_named(too_long, "V   ", 0x80, 250);
  Case cases[] = {{"a zero length byte", zero_length, {"X   ", "Y   ", "Z   "}},
                  {"past the next section", too_long, {"X   ", "Y   ", "Z   "}}};
  for (Case& c : cases) {
    // The second record's length leads past section 17, placed next.
    if (c.section21.size() > 64) c.section21.resize(64);
    Names n(7, c.section21, 2, 1);
    int32_t result = 0;
    for (const std::string& name : c.names) {
      EXPECT_EQ(n.next(1, &result), name) << c.what;
      EXPECT_EQ(result, 1) << c.what;
    }
    n.next(1, &result);
    EXPECT_EQ(result, -1) << c.what;
  }
}

}  // namespace
}  // namespace formdefs::testing
