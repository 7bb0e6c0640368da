// The sort work table size follows the references of the input image and
// never reads outside a section.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "forms/engine/formdefs/tests/format/definition_fixture.h"

namespace formdefs {
namespace {

// Input sections built big-endian, as a read sees them; each section lives
// in a heap block of its exact length so that a read past it is caught.
struct Image {
  std::map<int, std::vector<uint8_t>> sections;
  std::vector<uint8_t> header = std::vector<uint8_t>(256);

  uint8_t* at(int section, size_t offset, size_t size) {
    std::vector<uint8_t>& bytes = sections[section];
    if (bytes.size() < offset + size) bytes.resize(offset + size);
    return bytes.data() + offset;
  }
  void put16(int section, size_t offset, uint16_t value) {
    uint8_t* p = at(section, offset, 2);
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
  }
  void put8(int section, size_t offset, uint8_t value) { *at(section, offset, 1) = value; }
  // Item list entry n: its item record reference and its text or attribute reference.
  void item(size_t n, uint16_t record, uint16_t reference) {
    put16(9, 16 * n, record);
    put16(9, 16 * n + 2, reference);
  }
  void end_items(size_t n) { put16(9, 16 * n, 0xFFFF); }

  int32_t count(uint8_t definition_class = 0) {
    testing::Definition definition;
    definition.set_output_header(header, static_cast<uint32_t>(header.size()));
    for (auto& [section, bytes] : sections) {
      definition.entries[section] = {bytes.data(), static_cast<uint16_t>(bytes.size()), 1};
    }
    ConvSettings settings{};
    settings.direction = 2;
    settings.native_values = 1;  // the converted header of a read is in the machine's order
    settings.definition_class = definition_class;
    return fccountrefs(&definition.context, &settings);
  }
};

constexpr uint8_t kUnitMode = 0x01;

TEST(SortTableSizeTest, CountsWhatEachPoolCollects) {
  struct Case {
    const char* what;
    void (*build)(Image&);
    int32_t count;
  } cases[] = {
      {"an image without items keeps room for the head's texts", [](Image&) {}, 4},
      {"item texts, and in unit mode a 0 reference for the text types", [](Image& image) {
         size_t n = 0;
         for (int i = 0; i < 5; ++i) image.item(n++, 0, 2);       // a text at unit 2
         for (uint8_t type : {6, 7, 14, 0x42}) {                   // 0 names the first text
           image.put8(10, 8 * n + 2, type);
           image.item(n, static_cast<uint16_t>(8 * n), 0);
           ++n;
         }
         image.put8(10, 8 * n + 2, 2);                              // but not for type 2
         image.item(n, static_cast<uint16_t>(8 * n), 0);
         image.end_items(n + 1);
       }, 1 + 5 + 4},
      {"section 15 from attribute records and section 13 records", [](Image& image) {
         image.put8(14, 2, 0x80);
         for (size_t n = 0; n < 4; ++n) image.item(n, 0, 0x8000);  // attribute at 0
         image.end_items(4);
         size_t at = 0;
         for (uint8_t length : {20, 24, 28, 24, 12}) {
           image.put8(13, at, length);
           if (length != 24 || at != 44) image.put8(13, at + 17, 0x80);
           at += length;
         }
         image.put8(13, at, 0xFF);
       }, 1 + 4 + 4},
      {"section 19: one value per flag bit of the section 18 record", [](Image& image) {
         image.put8(14, 2, 0x10);
         image.put16(14, 14, 0);   // attribute at 0 -> section 18 record at 0
         image.put16(18, 2, 0x7000);
         image.put8(14, 18, 0x10);
         image.put16(14, 30, 4);   // attribute at 16 -> record at 4
         image.put16(18, 6, 0x4801);
         image.item(0, 0, 0x8000);
         image.item(1, 0, 0x8000);
         image.item(2, 0, 0x8000 | 8);  // unit 8: attribute at 16
         image.end_items(3);
       }, 1 + 3 + 3 + 1},
      {"section 30 from attribute records and section 16 records", [](Image& image) {
         image.put8(14, 2, 0x08);
         image.put8(10, 3, 0x10);
         image.put16(10, 18, 0);   // item record at 0 -> section 16 record at 0
         image.put8(16, 2, 0x08);
         for (size_t n = 0; n < 3; ++n) image.item(n, 0, 0x8000);
         image.end_items(3);
       }, 4 + 3 + 3},
      {"references that leave their sections reach nothing", [](Image& image) {
         image.put8(14, 2, 0x98);
         image.put16(14, 14, 400);  // section 18 record past its section
         image.put8(10, 3, 0x10);
         image.put16(10, 18, 300);  // section 16 record past its section
         image.put8(16, 0, 0);
         image.put8(18, 0, 0);
         image.item(0, 0, 0x8000);      // counts 15 and 30 once
         image.item(1, 0, 0x8000 | 500);    // attribute past section 14
         image.item(2, 900, 0x8000 | 500);  // item record past section 10
         image.put16(9, 16 * 3, 7);       // a list without its end mark
         image.put8(13, 0, 20);           // a record running past section 13
       }, 4 + 1 + 0},
  };
  for (const Case& c : cases) {
    Image image;
    image.header[kHeaderDirectoryFlags] = kUnitMode;
    c.build(image);
    EXPECT_EQ(image.count(), c.count) << c.what;
  }
}

TEST(SortTableSizeTest, ClassesSixteenAndSeventeenTellTextsByItemType) {
  // Byte mode: item records are addressed from the start of the image.
  Image image;
  testing::Definition layout;
  uint32_t section10_start = 600;
  std::memcpy(image.header.data() + layout.directory[10].offset_slot, &section10_start, 4);
  image.put8(10, 2, 0x42);  // a text item
  image.put8(10, 10, 0x02); // an attribute item
  image.put8(14, 6, 0x80);
  image.item(0, 600, 4);
  image.item(1, 600, 4);
  image.item(2, 608, 4);    // attribute at byte 4
  image.end_items(3);
  EXPECT_EQ(image.count(16), 4);
  image.item(3, 608, 4);
  image.item(4, 608, 4);
  image.item(5, 608, 4);
  image.item(6, 608, 4);
  image.end_items(7);
  EXPECT_EQ(image.count(16), 1 + 5);
  EXPECT_EQ(image.count(0), 1 + 7);  // class 0: bit 15 clear makes every one a text
}

}  // namespace
}  // namespace formdefs

namespace formdefs {
namespace {

// The fixture images, their sections placed where their offsets say, give
// the sizes the fixture builder counted on its own.
TEST(SortTableSizeTest, FixtureImagesGiveTheBuildersCounts) {
  std::map<std::string, testing::FixtureImage> images;
  for (const testing::FixtureImage& image : testing::fixture_images()) images[image.name] = image;
  std::ifstream in(std::string(FORMDEFS_FIXTURES) + "/references.txt");
  int checked = 0;
  std::string name;
  int32_t count;
  for (; in >> name >> count; ++checked) {
    const testing::FixtureImage& expected = images.at(name);
    std::vector<uint8_t> image = testing::read_fixture(name + ".fdi");
    std::vector<uint8_t> header(image.begin(), image.begin() + expected.header_size);
    testing::Definition definition(header[kHeaderDirectoryFlags] & 0x40 ? 1 : 0);
    definition.set_output_header(header, expected.header_size);
    for (int j = 1; j < kSectionCount; ++j) {
      uint16_t slot = definition.directory[j].offset_slot;
      if (slot == 0 || slot >= expected.header_size) continue;
      uint32_t offset = testing::be32(header.data() + slot);
      if (offset == 0) continue;
      definition.entries[j] = {image.data() + offset, static_cast<uint16_t>(expected.lengths[j]), 1};
    }
    ConvSettings settings{};
    settings.direction = 2;
    settings.keep_big_endian = 1;
    settings.definition_class = header[kHeaderClass];
    settings.version = header[kHeaderVersion];
    EXPECT_EQ(fccountrefs(&definition.context, &settings), count) << name;
  }
  EXPECT_GT(checked, 1);
}

}  // namespace
}  // namespace formdefs
