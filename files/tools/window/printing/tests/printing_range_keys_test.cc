// Key values of a print range: the start key laid over the key of
// reference's components, and the record's key compared with the end key.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/tools/window/printing/print_job.h"
#include "files/tools/window/printing/range_keys.h"

namespace {

using filetoolwin::kRangeTextSize;

struct PrintKeyPart {
  uint8_t key;
  uint16_t offset;
  uint8_t length;
  uint8_t flags;
};

UtilityFileBlock keyed_block(const std::vector<PrintKeyPart>& parts) {
  UtilityFileBlock file{};
  file.organization = kFileIndexed;
  file.keyPartCount = static_cast<uint32_t>(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    file.partKeyNumber[i] = parts[i].key;
    file.keyParts[i] = {parts[i].length, parts[i].flags, static_cast<uint8_t>(parts[i].offset & 0xFF),
                        static_cast<uint8_t>(parts[i].offset >> 8)};
  }
  return file;
}

std::vector<char> range_text(const std::string& bytes) {
  std::vector<char> text(kRangeTextSize, '\0');
  std::memcpy(text.data(), bytes.data(), std::min(bytes.size(), size_t{kRangeTextSize}));
  return text;
}

// Prime key at 0 (4 bytes); key 1 split over offsets 10 (2 bytes) and 4 (3).
const UtilityFileBlock kSplitKeys = keyed_block({{0, 0, 4, 0x20}, {1, 10, 2, 0x20}, {1, 4, 3, 0}});

TEST(PrintingRangeKeys, StartKeyFillsTheComponentsInTableOrderAndZeroesAfterTheTextEnds) {
  std::string record(16, '.');
  auto text = range_text("AB1");
  filetoolwin::place_start_key(&kSplitKeys, 1, text.data(), reinterpret_cast<uint8_t*>(record.data()),
                               static_cast<uint32_t>(record.size()));
  EXPECT_EQ(record, std::string("....1\0\0...AB....", 16));
  EXPECT_EQ(filetoolwin::key_length(&kSplitKeys, 1), 5u);
}

TEST(PrintingRangeKeys, StartKeyKeepsSingleZeroBytesOfNationalUnits) {
  UtilityFileBlock file = keyed_block({{0, 0, 6, 0x40}});
  std::string record(6, '.');
  auto text = range_text(std::string("A\0B\0", 4));
  filetoolwin::place_start_key(&file, 0, text.data(), reinterpret_cast<uint8_t*>(record.data()), 6);
  EXPECT_EQ(record, std::string("A\0B\0\0\0", 6));
}

// A key longer than the whole text area takes the text once and zeroes the
// rest: the text is never read past its end.
TEST(PrintingRangeKeys, StartKeyLongerThanTheTextAreaStopsAtItsEnd) {
  std::vector<PrintKeyPart> parts;
  for (uint16_t i = 0; i < 6; ++i) parts.push_back({0, static_cast<uint16_t>(i * 250), 250, 0x20});
  UtilityFileBlock file = keyed_block(parts);
  std::vector<char> text(kRangeTextSize, 'k');
  text[kRangeTextSize - 2] = text[kRangeTextSize - 1] = '\0';
  std::vector<uint8_t> record(1500, 0xEE);
  filetoolwin::place_start_key(&file, 0, text.data(), record.data(), 1500);
  EXPECT_EQ(std::count(record.begin(), record.end(), 'k'), 1024);
  EXPECT_EQ(std::count(record.begin(), record.end(), 0), 1500 - 1024);
}

TEST(PrintingRangeKeys, EndOfRangeComparesOnlyTheGivenBytes) {
  UtilityFileBlock plain = keyed_block({{0, 0, 4, 0}});
  UtilityFileBlock national = keyed_block({{0, 0, 4, 0x40}});
  struct Case {
    const UtilityFileBlock* file;
    std::string record;
    std::string end;
    bool beyond;
  } cases[] = {
      {&plain, "ABCD", "AB", false},        // begins with the end text: within
      {&plain, "ABCD", "ABCD", false},      // equal
      {&plain, "ABCE", "ABCD", true},
      {&plain, "AA\xFF\xFF", "AB", false},
      {&plain, "\x80", "\x7F", true},       // unsigned bytes
      {&plain, "ABCD", "", false},          // an empty end text ends at once
      // National units: the second byte is the high half (also for the keys
      // of a big-endian file, which the file manager orders the same way).
      {&national, std::string("\x01\x02\x00\x00", 4), std::string("\x02\x01", 2), true},
      {&national, std::string("\x02\x01\x00\x00", 4), std::string("\x01\x02", 2), false},
      // A unit with one zero byte is a character, not the end of the text.
      {&national, std::string("\x41\x00\x43\x00", 4), std::string("\x41\x00\x42\x00", 4), true},
  };
  for (const Case& c : cases) {
    auto end = range_text(c.end);
    std::string record = c.record + std::string(8, '\0');
    EXPECT_EQ(filetoolwin::beyond_end_key(c.file, 0, end.data(), reinterpret_cast<const uint8_t*>(record.data()),
                                          static_cast<uint32_t>(record.size())),
              c.beyond)
        << "record " << c.record << " end " << c.end;
  }
}

TEST(PrintingRangeKeys, EndOfRangeFollowsTheComponentsOfTheKeyOfReference) {
  // Key 1 is "LM" at 10 then "xyz" at 4.
  std::string record = "0000xyz...LM....";
  auto record_bytes = reinterpret_cast<const uint8_t*>(record.data());
  auto within = range_text("LMxz");
  auto below = range_text("LMxy\x01");
  EXPECT_FALSE(filetoolwin::beyond_end_key(&kSplitKeys, 1, within.data(), record_bytes, 16));
  EXPECT_TRUE(filetoolwin::beyond_end_key(&kSplitKeys, 1, below.data(), record_bytes, 16));
}

}  // namespace
