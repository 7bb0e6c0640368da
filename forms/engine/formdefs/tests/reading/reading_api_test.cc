// The reading API over definitions built in memory: the checks and resets,
// the constants, the groups with their members, and the comment texts in
// both text forms, offsets that lead outside their sections included.
#include <gtest/gtest.h>

#include "forms/engine/formdefs/tests/reading/memory_definition.h"

namespace formdefs::testing {
namespace {

TEST(ReadingApiTest, LevelsOfEachKind) {
  struct Case {
    uint8_t kind, level;
    int32_t result;
  } cases[] = {{1, 0, 0}, {1, 1, 1}, {1, 2, -4}, {2, 3, 1}, {2, 4, -4}, {3, 1, 1}, {3, 2, -4},
               {4, 2, 1}, {4, 3, -4}, {5, 1, 1}, {5, 2, -4}, {0, 1, 0}, {6, 1, 0}};
  for (const Case& c : cases) EXPECT_EQ(frflvchk(c.kind, c.level), c.result) << int(c.kind) << " " << int(c.level);
}

TEST(ReadingApiTest, UsableDefinitions) {
  struct Case {
    uint8_t version, flags;
    int32_t result;
  } cases[] = {{0x8E, 0, 1}, {0x8F, 0, -3}, {17, 0, 1}, {18, 0, -3}, {11, 0x20, -2}};
  for (const Case& c : cases) {
    MemoryDefinition d;
    d.header()[kHeaderVersion] = c.version;
    d.header()[28] = c.flags;
    const uint8_t* definition = d.header();
    EXPECT_EQ(frmedchk(&definition), c.result) << int(c.version);
  }
  const uint8_t* none = nullptr;
  EXPECT_EQ(frmedchk(&none), 0);
  EXPECT_EQ(frmedchk(nullptr), 0);
}

// Section 66 with a text for list 0 and group texts for list 2.
std::vector<uint8_t> fixed_texts() {
  std::vector<uint8_t> s;
  add16(s, 24), add16(s, 1);        // list 0
  add16(s, 0), add16(s, 0);         // list 3
  add16(s, 0), add16(s, 0);         // list 1
  add16(s, 48), add16(s, 2);        // list 2
  add16(s, 0), add16(s, 0), add16(s, 0), add16(s, 0);
  add_text(s, "", 8), add_text(s, "FORM TEXT", 16);
  add_text(s, "GRPA", 8), add_text(s, "GROUP A TEXT", 16);
  s.insert(s.end(), 4, 0xFF), s.insert(s.end(), 20, 0);
  return s;
}

TEST(ReadingApiTest, ConstantsAndTheDefinitionsText) {
  MemoryDefinition d;
  uint8_t* h = d.header();
  h[kHeaderCodeKind] = 0x84, h[kHeaderVersion] = 0x8C, h[28] = 0x81, h[29] = 0xFF;
  d.put32(kHeaderTotalLength, 4096);
  d.put16(20, 11), d.put16(22, 22), d.put16(24, 33), d.put16(46, 46);
  for (int j = 36; j <= 45; ++j) h[j] = static_cast<uint8_t>(j);
  h[159] = 7;
  d.place(66, fixed_texts());
  FrmdConstants constants;
  FrmdHandle handle{h, &constants, nullptr, nullptr, nullptr};
  EXPECT_EQ(frmdinit(&handle), 4096);
  uint8_t text[258] = {};
  ASSERT_EQ(frmdcst(1, &handle, text), 1);
  EXPECT_EQ(constants.code, 0x84);
  EXPECT_EQ(constants.version, 0x8C);
  EXPECT_EQ(constants.flags, 0x81);
  EXPECT_EQ(constants.flags2, 0x83);
  EXPECT_EQ(constants.total_length, 4096u);
  EXPECT_EQ(constants.values[2], 33);
  EXPECT_EQ(constants.pair[1], 7);
  EXPECT_EQ(constants.bytes[9], 45);
  EXPECT_EQ(constants.value46, 46);
  EXPECT_STREQ(reinterpret_cast<char*>(text), "FORM TEXT       ");
  EXPECT_EQ(frmdcst(0, &handle, text), -4);
  EXPECT_EQ(frmdcst(1, &handle, nullptr), 0);
  handle.constants = nullptr;
  EXPECT_EQ(frmdcst(1, &handle, text), 0);
}

// Group GRPA with a body of `length` bytes whose members name the item
// names of section 7 at the given entries; GRPB after it.
struct Groups {
  MemoryDefinition d;
  FrmdGroup group{};
  FrmdHandle handle{d.header(), nullptr, nullptr, &group, nullptr};
  uint8_t text[258] = {};

  Groups(uint16_t length, std::vector<uint16_t> members) {
    std::vector<uint8_t> names;
    for (const char* name : {"ITEMA ", "ITEMB ", "ITEMC "}) add_text(names, name, 6), add16(names, 0);
    const uint32_t section7 = d.place(7, names);
    std::vector<uint8_t> body;
    add16(body, length);
    body.push_back(0xA1), body.push_back(0xF1);
    for (uint8_t b : {0xB1, 0xC1, 0xD1, 0xE1}) body.push_back(b);
    add16(body, 0x0808), add16(body, 0x1010);
    body.resize(28, 0);
    for (uint16_t member : members) add16(body, static_cast<uint16_t>(section7 + member * 8)), add16(body, 0);
    body.resize(std::max<size_t>(body.size(), length), 0);
    const size_t second = body.size();
    add16(body, 34), body.resize(second + 28, 0);
    add16(body, static_cast<uint16_t>(section7 + 16)), add16(body, 0);
    body.resize(second + 34, 0);
    d.place(12, body);
    std::vector<uint8_t> directory;
    add_text(directory, "GRPA  ", 6), add16(directory, 0);
    add_text(directory, "GRPB  ", 6), add16(directory, static_cast<uint16_t>(second));
    d.place(6, directory);
    d.place(66, fixed_texts());
    d.header()[28] = 0x80;
  }
  int32_t next(uint8_t type) { return frmdgrp(1, &handle, type, text, nullptr, 0, nullptr); }
};

TEST(ReadingApiTest, GroupsAndTheirMembers) {
  Groups g(38, {1, 2});
  ASSERT_EQ(g.next(1), 1);
  EXPECT_EQ(std::string(g.group.name, 6), "GRPA  ");
  EXPECT_EQ(g.group.member_count, 2);
  EXPECT_EQ(g.group.a, 0xA1);
  EXPECT_EQ(g.group.f, 0xF1);
  EXPECT_EQ(g.group.e, 0xE1);
  EXPECT_EQ(g.group.g, 0x1010);
  EXPECT_EQ(g.group.h, 0x0808);
  EXPECT_STREQ(reinterpret_cast<char*>(g.text), "GROUP A TEXT    ");
  ASSERT_EQ(g.next(2), 1);
  EXPECT_EQ(std::string(g.group.member_name, 6), "ITEMB ");
  ASSERT_EQ(g.next(2), 1);
  EXPECT_EQ(std::string(g.group.member_name, 6), "ITEMC ");
  EXPECT_EQ(g.next(2), -1);
  // A group of a body of 34 bytes has one member; without a text its
  // buffer is empty.
  ASSERT_EQ(g.next(1), 1);
  EXPECT_EQ(g.group.member_count, 1);
  EXPECT_EQ(g.text[0], 0);
  EXPECT_EQ(g.next(1), -1);
  EXPECT_EQ(g.next(4), -5);
  EXPECT_EQ(frmdgrp(0, &g.handle, 1, g.text, nullptr, 0, nullptr), -4);
}

TEST(ReadingApiTest, MembersLookedUpByGroupName) {
  Groups g(38, {0, 2});
  char out[8] = {};
  struct Case {
    const char* name;
    uint16_t index;
    int32_t result;
    const char* found;
  } cases[] = {{"GRPA  ", 0, 0, ""}, {"GRPA  ", 2, 1, "ITEMC "}, {"GRPA  ", 3, -1, ""},
               {"GRPB\0", 1, 0, ""}, {"GRPB  ", 1, 1, "ITEMC "}, {"NONE  ", 1, 0, ""}};
  for (const Case& c : cases) {
    std::memset(out, 0, sizeof out);
    EXPECT_EQ(frmdgrp(1, &g.handle, 3, g.text, c.name, c.index, out), c.result) << c.name << c.index;
    EXPECT_STREQ(out, c.found) << c.name << c.index;
  }
  EXPECT_EQ(frmdgrp(1, &g.handle, 3, g.text, "GRPA  ", 1, nullptr), 0);
}

TEST(ReadingApiTest, OffsetsOutsideTheirSectionsGiveNoMoreOrMissing) {
  {
    MemoryDefinition d;  // no section 6
    FrmdGroup group{};
    FrmdHandle handle{d.header(), nullptr, nullptr, &group, nullptr};
    uint8_t text[17];
    EXPECT_EQ(frmdgrp(1, &handle, 1, text, nullptr, 0, nullptr), -1);
  }
  {
    Groups g(20, {});  // a body shorter than its fixed part
    EXPECT_EQ(g.next(1), -1);
  }
  {
    Groups g(38, {1, 400});  // a member naming no name table entry
    ASSERT_EQ(g.next(1), 1);
    EXPECT_EQ(g.next(2), 1);
    EXPECT_EQ(g.next(2), 0);
  }
  {
    Groups g(200, {1});  // a body longer than section 12
    g.d.put16(kDirectoryB[12].length_slot, 100);
    EXPECT_EQ(g.next(1), -1);
  }
}

TEST(ReadingApiTest, VariableTextsWithEmptyOnes) {
  Groups g(34, {0});
  std::vector<uint8_t> s(24, 0);
  s[12] = 24, s[14] = 2;  // list 2 at 24, two entries
  add_text(s, "GRPA", 8), s.push_back(0x42), s.push_back(0);
  add_text(s, "GRPB", 8), s.push_back(0x43), s.push_back(3), add_text(s, "abc", 3);
  s.insert(s.end(), 4, 0xFF);
  g.d.place(66, s);
  g.d.header()[158] = 0xC0;
  ASSERT_EQ(g.next(1), 1);
  EXPECT_EQ(g.text[0], 0);
  EXPECT_EQ(g.text[1], 0x42);
  EXPECT_EQ(g.text[2], 0);
  ASSERT_EQ(g.next(1), 1);
  EXPECT_EQ(g.text[0], 3);
  EXPECT_EQ(g.text[1], 0x43);
  EXPECT_STREQ(reinterpret_cast<char*>(g.text + 2), "abc");
}

TEST(ReadingApiTest, ReadingsRestart) {
  MemoryDefinition d;
  FrmdItem item;
  FrmdAttrName name;
  std::memset(&item, 0x55, sizeof item);
  std::memset(&name, 0x55, sizeof name);
  FrmdHandle handle{d.header(), nullptr, &item, nullptr, &name};
  EXPECT_EQ(frreadinit(1, &handle, 2), 1);
  EXPECT_EQ(item.element.zero5[3], 0x55);
  EXPECT_EQ(item.reading_state.section7_counter | item.reading_state.reserved[3], 0);
  EXPECT_EQ(frreadinit(1, &handle, 4), 1);
  EXPECT_EQ(name.code, 0x55);
  EXPECT_EQ(name.state | name.named_end | name.section17_position, 0);
  EXPECT_EQ(frreadinit(1, &handle, 3), -6);
  EXPECT_EQ(frreadinit(2, &handle, 2), -4);
  handle.item = nullptr;
  EXPECT_EQ(frreadinit(1, &handle, 2), 0);
  EXPECT_EQ(frmdinit(&handle), 0);
  EXPECT_EQ(name.code, 0);
}

}  // namespace
}  // namespace formdefs::testing
