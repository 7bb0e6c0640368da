// The conversion-data table after each call of WBSUB_CGI_SET_CNV,
// WBSUB_CGI_SET_CNV2, WBSUB_CGI_DEL_CNV and WBSUB_CGI_CNV_INIT, byte for
// byte, and the table put back whole when a call cannot finish.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "web/oldcgi/tests/cgi_process.h"

namespace {

using oldcgi_testing::internal;

// An entry as the table keeps it: a 16-bit length, then the bytes.
std::string entry(const std::string& bytes) {
  auto length = static_cast<uint16_t>(bytes.size());
  return std::string{static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)} + bytes;
}
std::string pair(const std::string& name, const std::string& value) { return entry(name) + entry(value); }

std::string table(WBSUB_CGI_WORK_AREA* work) {
  WBSUB_CGI_INTERNAL_AREA* area = internal(work);
  return std::string(area->CNV_TABLE, static_cast<size_t>(area->CNV_TABLE_LENGTH));
}

// CGI-CNV-NAME and CGI-CNV-DATA with their lengths (0: measured).
void set_pair(WBSUB_CGI_WORK_AREA* work, const std::string& name, const std::string& value, int16_t name_length = 0,
              int16_t value_length = 0, char mode = '\0') {
  std::memset(work->CGI_CNV_NAME, ' ', sizeof work->CGI_CNV_NAME);
  std::memcpy(work->CGI_CNV_NAME, name.data(), std::min(name.size(), sizeof work->CGI_CNV_NAME));
  std::memset(work->CGI_CNV_DATA, ' ', sizeof work->CGI_CNV_DATA);
  std::memcpy(work->CGI_CNV_DATA, value.data(), std::min(value.size(), sizeof work->CGI_CNV_DATA));
  work->CGI_CNV_NAME_LENGTH = name_length;
  work->CGI_CNV_DATA_LENGTH = value_length;
  work->CGI_CNV_MODE = mode;
  work->CGI_CNV_CODE_SET = '\0';
  work->CGI_STATUS = 0;
}

template <typename Body>
void in_request(Body&& body) {
  oldcgi_testing::in_get_request("a=1", body);
}

TEST(CgiConversionData, RegisterReplaceAndRefuse) {
  in_request([](WBSUB_CGI_WORK_AREA* work) {
    set_pair(work, "ABC", "x");
    WBSUB_CGI_SET_CNV(work);
    set_pair(work, "DEF", "yy");
    WBSUB_CGI_SET_CNV(work);
    const std::string two = pair("ABC", "x") + pair("DEF", "yy");
    EXPECT_EQ(table(work), two);
    EXPECT_EQ(two.size(), 17u);

    set_pair(work, "ABC", "other");
    WBSUB_CGI_SET_CNV(work);
    EXPECT_EQ(+work->CGI_STATUS, 6340);
    EXPECT_EQ(table(work), two);
    // Trailing spaces do not count: AB followed by a space given with
    // length 3 is the registered name AB.
    set_pair(work, "AB", "1", 2);
    WBSUB_CGI_SET_CNV(work);
    set_pair(work, "AB ", "2", 3);
    WBSUB_CGI_SET_CNV(work);
    EXPECT_EQ(+work->CGI_STATUS, 6340);
    EXPECT_EQ(table(work), two + pair("AB", "1"));

    // A replaced pair moves to the end.
    set_pair(work, "ABC", "zzz");
    WBSUB_CGI_SET_CNV2(work);
    EXPECT_EQ(+work->CGI_STATUS, 0);
    EXPECT_EQ(table(work), pair("DEF", "yy") + pair("AB", "1") + pair("ABC", "zzz"));

    // Replace only: an unregistered name adds nothing, with 4470 for mode
    // "1" and silently for any other mode.
    std::string before = table(work);
    set_pair(work, "GHI", "g", 0, 0, '1');
    WBSUB_CGI_SET_CNV2(work);
    EXPECT_EQ(+work->CGI_STATUS, 4470);
    set_pair(work, "GHI", "g", 0, 0, '2');
    WBSUB_CGI_SET_CNV2(work);
    EXPECT_EQ(+work->CGI_STATUS, 0);
    EXPECT_EQ(table(work), before);

    // A name field of spaces is refused by either entry.
    set_pair(work, "", "v");
    WBSUB_CGI_SET_CNV(work);
    EXPECT_EQ(+work->CGI_STATUS, 6300);
    WBSUB_CGI_SET_CNV2(work);
    EXPECT_EQ(+work->CGI_STATUS, 4400);
    EXPECT_EQ(table(work), before);
  });
}

TEST(CgiConversionData, LengthsOfNamesAndValues) {
  in_request([](WBSUB_CGI_WORK_AREA* work) {
    set_pair(work, "AB", "");  // measured: AB and a value of length 0
    WBSUB_CGI_SET_CNV(work);
    set_pair(work, std::string(30, 'N'), "v", 40);  // 40 counts as 30
    WBSUB_CGI_SET_CNV(work);
    set_pair(work, "L", "head", 0, 1500);  // the field and 476 spaces
    WBSUB_CGI_SET_CNV(work);
    std::string value(1500, ' ');
    value.replace(0, 4, "head");
    EXPECT_EQ(table(work), pair("AB", "") + pair(std::string(30, 'N'), "v") + pair("L", value));
    EXPECT_EQ(+work->CGI_STATUS, 0);

    WBSUB_CGI_CNV_INIT(work);
    EXPECT_EQ(table(work), "");
    EXPECT_EQ(std::string(internal(work)->CNV_TABLE, 2048), std::string(2048, ' '));
    set_pair(work, "AB", "again");
    WBSUB_CGI_SET_CNV(work);
    EXPECT_EQ(table(work), pair("AB", "again"));
  });
}

TEST(CgiConversionData, Deletions) {
  in_request([](WBSUB_CGI_WORK_AREA* work) {
    set_pair(work, "A", "1");
    WBSUB_CGI_DEL_CNV(work);
    EXPECT_EQ(+work->CGI_STATUS, 4450) << "an empty table";
    for (const char* name : {"A", "B", "C"}) {
      set_pair(work, name, std::string(name) + name);
      WBSUB_CGI_SET_CNV(work);
    }
    set_pair(work, "C", "");
    WBSUB_CGI_DEL_CNV(work);
    EXPECT_EQ(table(work), pair("A", "AA") + pair("B", "BB"));
    set_pair(work, "A", "");
    WBSUB_CGI_DEL_CNV(work);
    EXPECT_EQ(table(work), pair("B", "BB"));
    EXPECT_EQ(std::string(internal(work)->CNV_TABLE + 7, 2048 - 7), std::string(2048 - 7, ' '));
    set_pair(work, "Z", "");
    WBSUB_CGI_DEL_CNV(work);
    EXPECT_EQ(+work->CGI_STATUS, 4450);
    EXPECT_EQ(table(work), pair("B", "BB"));
    EXPECT_EQ(internal(work)->CNV_DELETE_FLAG, '\0');
  });
}

TEST(CgiConversionData, AFullTableIsPutBackWhole) {
  in_request([](WBSUB_CGI_WORK_AREA* work) {
    // 4 + 1 + 2,043 bytes: exactly full.
    set_pair(work, "F", "f", 0, 2043);
    WBSUB_CGI_SET_CNV(work);
    EXPECT_EQ(+work->CGI_STATUS, 0);
    EXPECT_EQ(+internal(work)->CNV_TABLE_LENGTH, 2048);
    std::string full = table(work);
    set_pair(work, "G", "");
    WBSUB_CGI_SET_CNV(work);
    EXPECT_EQ(+work->CGI_STATUS, 6320);
    EXPECT_EQ(table(work), full);

    // A replacement that outgrows the table: the removed pair is back.
    WBSUB_CGI_CNV_INIT(work);
    set_pair(work, "A", "a", 0, 1000);
    WBSUB_CGI_SET_CNV(work);
    set_pair(work, "B", "b", 0, 1000);
    WBSUB_CGI_SET_CNV(work);
    std::string before(internal(work)->CNV_TABLE, 2048);
    int16_t used = internal(work)->CNV_TABLE_LENGTH;
    set_pair(work, "A", "a", 0, 1100);
    WBSUB_CGI_SET_CNV2(work);
    EXPECT_EQ(+work->CGI_STATUS, 4410);
    EXPECT_EQ(+internal(work)->CNV_TABLE_LENGTH, used);
    EXPECT_EQ(std::string(internal(work)->CNV_TABLE, 2048), before);
  });
}

TEST(CgiConversionData, PairsOfTheOtherCodeSetAreConverted) {
  in_request([](WBSUB_CGI_WORK_AREA* work) {
    ASSERT_EQ(internal(work)->CGI_CODE_SET, '3');
    set_pair(work, "\x96\xBC\x91\x4F", "\x91\xBE\x98\x59");
    work->CGI_CNV_CODE_SET = '2';
    WBSUB_CGI_SET_CNV(work);
    EXPECT_EQ(+work->CGI_STATUS, 0);
    EXPECT_EQ(table(work), pair("\xCC\xBE\xC1\xB0", "\xC2\xC0\xCF\xBA"));
    // The converted name is found again for a replacement.
    set_pair(work, "\x96\xBC\x91\x4F", "x");
    work->CGI_CNV_CODE_SET = '2';
    WBSUB_CGI_SET_CNV2(work);
    EXPECT_EQ(table(work), pair("\xCC\xBE\xC1\xB0", "x"));
  });
}

TEST(CgiConversionData, AWrongObjectLevelIsReportedAndTheCallGoesOn) {
  in_request([](WBSUB_CGI_WORK_AREA* work) {
    internal(work)->object_level = 100;
    set_pair(work, "A", "1");
    WBSUB_CGI_SET_CNV2(work);
    EXPECT_EQ(+work->CGI_STATUS, 1100);
    EXPECT_EQ(table(work), pair("A", "1"));
    internal(work)->object_level = 101;
  });
}

}  // namespace
