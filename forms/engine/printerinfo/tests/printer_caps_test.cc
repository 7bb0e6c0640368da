// The paper and bin query against drivers of the tests' own: counts that
// change between the calls, editions with 32 spare codes, long names and
// the wide form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "forms/engine/printerinfo/printer_caps.h"
#include "forms/platform/spooler_records.h"
#include "forms/platform/tests/platform_test_support.h"

namespace {

using printerinfo::CapsDriver;
using printerinfo::PrinterCapsList;

// What the fake driver has; the first call of each capability may report
// another count than the later ones (a printer that gains trays).
struct FakePrinter {
  std::vector<std::string> bins;
  std::vector<std::string> papers;
  int32_t bin_codes = -2;       // DC_BINS count, -2: as many as the bins
  int32_t first_bin_count = -2; // DC_BINNAMES count of the first call, -2: the bins
  int32_t edition = 1;
  int32_t unicode = 0;
  int calls = 0;
  // Set by the narrow callback alone; the wide one leaves it as it was.
  std::string last_device;
};
// Shared state, because the callbacks in kFakeDriver are lambdas without captures. SetUp resets
// it, so no test sees the printer of another.
FakePrinter fake;

// Serves both the narrow and the wide form. A null output asks for the count alone; otherwise at
// most most entries are written, yet the full count is returned, so the caller has to bound its
// reading by its own room.
template <typename Char>
int32_t answer(uint16_t capability, Char* output, uint32_t most) {
  ++fake.calls;
  auto put_names = [&](const std::vector<std::string>& names, size_t slot) {
    for (size_t i = 0; output != nullptr && i < std::min<size_t>(names.size(), most); ++i) {
      std::fill(output + i * slot, output + (i + 1) * slot, Char{0});
      // A name as long as its slot fills it without a NUL: 24 letters take all 24 places of a bin
      // slot, and a longer name loses its end.
      std::copy_n(names[i].begin(), std::min(names[i].size(), slot), output + i * slot);
    }
  };
  auto put_codes = [&](size_t count, uint16_t first) {
    for (size_t i = 0; output != nullptr && i < std::min<size_t>(count, most); ++i) {
      const uint16_t code = static_cast<uint16_t>(first + i);
      // Codes are two bytes wide in either form, so they are placed by byte offset instead of by
      // Char; entry 2 starts at byte 4.
      std::memcpy(reinterpret_cast<char*>(output) + i * 2, &code, 2);
    }
  };
  switch (capability) {
    case printplatform::kCapabilityBinNames:
      put_names(fake.bins, 24);
      // The false count is given to the call without a buffer, the one a caller sizes its room by;
      // the call with a buffer reports the real number of bins.
      if (output == nullptr && fake.first_bin_count != -2) return fake.first_bin_count;
      return static_cast<int32_t>(fake.bins.size());
    case printplatform::kCapabilityBins: {
      const size_t count = fake.bin_codes == -2 ? fake.bins.size() : static_cast<size_t>(fake.bin_codes);
      put_codes(count, 1);
      return static_cast<int32_t>(count);
    }
    case printplatform::kCapabilityPaperNames: put_names(fake.papers, 64); return static_cast<int32_t>(fake.papers.size());
    // Paper codes start at 256, so the second paper has 257.
    case printplatform::kCapabilityPapers: put_codes(fake.papers.size(), 256); return static_cast<int32_t>(fake.papers.size());
    case printplatform::kCapabilityPaperSize:
      for (size_t i = 0; output != nullptr && i < std::min<size_t>(fake.papers.size(), most); ++i) {
        // Each paper differs by its index, which shows up mixed entries: the second one is 2101 by
        // 2971.
        const int32_t size[2] = {static_cast<int32_t>(2100 + i), static_cast<int32_t>(2970 + i)};
        std::memcpy(reinterpret_cast<char*>(output) + i * 8, size, 8);
      }
      return static_cast<int32_t>(fake.papers.size());
    default: return -1;
  }
}

const CapsDriver kFakeDriver = {
    [](const char* device, uint16_t capability, char* output, uint32_t most, uint32_t*) {
      fake.last_device = device;
      return answer(capability, output, most);
    },
    [](const char16_t*, uint16_t capability, char16_t* output, uint32_t most, uint32_t*) {
      return answer(capability, output, most);
    },
    [] { return fake.edition; },
    [](uint32_t*) { return fake.unicode; },
};

class CapsQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = FakePrinter{};
    context_ = platform_testing::open_context();
    ASSERT_NE(context_, nullptr);
  }
  // Also runs after a test has freed the list itself, so freeing a list twice has to work.
  void TearDown() override { printerinfo::pinf_free_printer_caps(&list_); }
  int32_t query(const std::string& printer = "Office") {
    uint32_t error = 0;
    return printerinfo::pinf_query_printer_caps(printer.c_str(), &list_, &error, nullptr, context_.get(),
                                                kFakeDriver);
  }
  platform_testing::Context context_;
  PrinterCapsList list_{};
};

TEST_F(CapsQuery, NothingFoundGivesAnEmptyList) {
  // A driver without bins and papers is no failure: the query returns 0 and the list holds no
  // handle.
  EXPECT_EQ(query(), 0);
  EXPECT_EQ(list_.handle, nullptr);
  EXPECT_EQ(list_.bin_code_count + list_.paper_code_count + list_.bin_name_count + list_.paper_name_count, 0);
  printerinfo::pinf_free_printer_caps(&list_);
  EXPECT_EQ(list_.handle, nullptr);
}

TEST_F(CapsQuery, BinsAndPapersAreGathered) {
  const std::string full(24, 'T');
  fake.bins = {"auto", full, std::string(30, 'L')};
  fake.papers = {"iso_a4_210x297mm", "na_letter_8.5x11in"};
  // The same expectations hold for both values of the flag, so wide names must come out as the
  // same narrow texts.
  for (int32_t unicode : {0, 1}) {
    fake.unicode = unicode;
    ASSERT_EQ(query(), 0) << unicode;
    ASSERT_EQ(list_.bin_name_count, 3);
    EXPECT_STREQ(list_.bin_names[0], "auto");
    EXPECT_EQ(std::string(list_.bin_names[1]), full);  // whole, the slot's NUL after it
    // The 30 letters were cut by the driver's slot, so 24 are all the query can see.
    EXPECT_EQ(std::string(list_.bin_names[2]), std::string(24, 'L'));
    ASSERT_EQ(list_.bin_code_count, 3);
    EXPECT_EQ(list_.bin_codes[2], 3);
    ASSERT_EQ(list_.paper_code_count, 2);
    EXPECT_STREQ(list_.paper_names[1], "na_letter_8.5x11in");
    EXPECT_EQ(list_.paper_codes[1], 257);
    EXPECT_EQ(list_.paper_sizes[1][0], 2101);
    EXPECT_EQ(list_.paper_sizes[1][1], 2971);
    // The list is freed in each round because the next query fills the same one.
    printerinfo::pinf_free_printer_caps(&list_);
  }
}

TEST_F(CapsQuery, CodeCountsByEdition) {
  fake.bins = {"a", "b", "c", "d", "e"};
  fake.papers = {"iso_a4_210x297mm"};
  fake.bin_codes = 40;
  fake.edition = 7;
  // The room here is 5 names + 32 = 37 codes. 40 exceed it and fail the whole query, leaving no
  // names either, while exactly 37 pass.
  EXPECT_EQ(query(), -1);  // 40 codes for 5 names and 32 spare
  EXPECT_EQ(list_.handle, nullptr);
  EXPECT_EQ(list_.bin_name_count, 0);

  fake.bin_codes = 37;
  ASSERT_EQ(query(), 0);
  EXPECT_EQ(list_.bin_code_count, 37);
  printerinfo::pinf_free_printer_caps(&list_);

  // Other editions take the driver's count as the room.
  fake.edition = 3;
  fake.bin_codes = 40;
  ASSERT_EQ(query(), 0);
  EXPECT_EQ(list_.bin_code_count, 40);
  EXPECT_EQ(list_.bin_codes[39], 40);
}

TEST_F(CapsQuery, TraysGainedBetweenTheCallsStayWithinTheRoom) {
  fake.bins.assign(300, "tray");
  // The first call says 2 and the later ones 300. Whatever the later count is, the list must keep
  // to the 2 entries it made room for, or it would run past its memory.
  fake.first_bin_count = 2;
  fake.bin_codes = 2;
  for (int32_t edition : {1, 8}) {
    fake.edition = edition;
    ASSERT_EQ(query(), 0) << edition;
    EXPECT_EQ(list_.bin_name_count, 2);
    EXPECT_STREQ(list_.bin_names[1], "tray");
    printerinfo::pinf_free_printer_caps(&list_);
  }
}

TEST_F(CapsQuery, WideFormGivesNoBinsForAnOverlongName) {
  fake.unicode = 1;
  fake.bins = {"auto"};
  fake.papers = {"iso_a4_210x297mm"};
  // 520 characters is the first length that is too long for the bins; 519 is accepted below. The
  // query still returns 0 and the papers are kept.
  const std::string name(520, 'n');
  ASSERT_EQ(query(name), 0);
  EXPECT_EQ(list_.bin_name_count, 0);
  EXPECT_EQ(list_.bin_code_count, 0);
  EXPECT_EQ(list_.paper_code_count, 1);
  // last_device is written by the narrow callback alone, so this also shows that the papers are
  // asked through the narrow form while unicode is 1.
  EXPECT_EQ(fake.last_device, name);  // the papers asked on the name itself
  printerinfo::pinf_free_printer_caps(&list_);
  ASSERT_EQ(query(std::string(519, 'n')), 0);
  EXPECT_EQ(list_.bin_name_count, 1);
}

}  // namespace
