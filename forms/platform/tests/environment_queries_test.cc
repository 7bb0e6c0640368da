// Environment, platform, country, clock, error and number queries.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "forms/platform/tests/text_test_support.h"

namespace {

using testing_support::ScopedEnv;

class EnvironmentQueries : public text_testing::JapaneseContext {};

TEST(PlatformQueries, ClassesFromTheReportedVersion) {
  struct Row {
    const char* version;
    int32_t platform_class;
    int32_t unicode;
  } rows[] = {
      {"9x:4.0.950", 0, 0},
      {"9x:4.10.2222", 1, 0},
      {"3.51.1057", 2, 0},
      {"4.0.1381 Service Pack 1", 3, 0},
      {"4.0.1381 Service Pack 3", 3, 0},
      {"4.0.1381 Service Pack 4", 4, 1},
      {"4.0.1381 Service Pack 6", 5, 1},
      {"4.0.1381", 5, 1},
      {"5.0.2195 Service Pack 4", 6, 1},
      {"5.1.2600 Service Pack 3", 7, 1},
      {"6.1.7601", 7, 1},
  };
  for (const Row& row : rows) {
    ScopedEnv version("COBPLAT_OS_VERSION", row.version);
    uint32_t error = 99;
    EXPECT_EQ(ExZqEnvPlatform(nullptr, nullptr, nullptr, &error), row.platform_class) << row.version;
    EXPECT_EQ(ExZqEnvUnicodeSys(&error), row.unicode) << row.version;
  }
  ScopedEnv fault("COBPLAT_FAULT", "os_version");
  uint32_t error = 0;
  EXPECT_EQ(ExZqEnvUnicodeSys(&error), -1);
}

TEST(PlatformQueries, CodeSetsAndCountry) {
  EXPECT_EQ(ExZqEnvSystemCode(), 0);
  EXPECT_EQ(ExZqEnvSystemlocaleCode(), 0);
  EXPECT_EQ(ExZqEnvByteOrder(), 7);
  for (auto [country, land] : {std::pair{"1", 1}, {"86", 1}, {"81", 0}}) {
    ScopedEnv setting("COBPLAT_COUNTRY", country);
    charwidths::MdwCountryInfo record{};
    MdwGetCountryInfo(&record);
    EXPECT_EQ(ExZqEnvGetLand(), land) << country;
  }
}

TEST(EnvironmentVariables, GetAndSet) {
  char value[1040];
  ScopedEnv keep("TEXT_SERVICES_VARIABLE", nullptr);
  EXPECT_EQ(ExZqEnvGetEnv("TEXT_SERVICES_VARIABLE", value), -1);
  EXPECT_EQ(ExZqEnvSetEnv("TEXT_SERVICES_VARIABLE", "on"), 0);
  EXPECT_EQ(ExZqEnvGetEnv("TEXT_SERVICES_VARIABLE", value), 0);
  EXPECT_STREQ(value, "on");
  EXPECT_EQ(ExZqEnvSetEnv("TEXT_SERVICES_VARIABLE", ""), 0);
  std::strcpy(value, "old");
  EXPECT_EQ(ExZqEnvGetEnv("TEXT_SERVICES_VARIABLE", value), -1);
  EXPECT_STREQ(value, "");
  EXPECT_EQ(ExZqEnvSetEnv("TEXT_SERVICES_VARIABLE", nullptr), 0);
  EXPECT_EQ(getenv("TEXT_SERVICES_VARIABLE"), nullptr);
  EXPECT_EQ(ExZqEnvSetEnv("", "x"), 0);
  EXPECT_EQ(ExZqEnvSetEnv(nullptr, "x"), 0);
  EXPECT_EQ(ExZqEnvSetEnv("A=B", "x"), -1);

  char* block = ExZqEnvGetStr();
  ASSERT_NE(block, nullptr);
  bool found_path = false;
  for (const char* entry = block; *entry != '\0'; entry += std::strlen(entry) + 1) {
    found_path = found_path || std::strncmp(entry, "PATH=", 5) == 0;
  }
  EXPECT_TRUE(found_path);
  EXPECT_NE(ExZqEnvFreeStr(block), 0);
}

TEST(EnvironmentVariables, ValueLongerThanTheBufferIsRefused) {
  // A guard past the 1,040 bytes shows that nothing is written there.
  char buffer[1040 + 16];
  std::memset(buffer, '#', sizeof buffer);
  ScopedEnv longest("TEXT_SERVICES_VARIABLE", std::string(1039, 'v').c_str());
  EXPECT_EQ(ExZqEnvGetEnv("TEXT_SERVICES_VARIABLE", buffer), 0);
  EXPECT_EQ(std::strlen(buffer), 1039u);
  ScopedEnv too_long("TEXT_SERVICES_VARIABLE", std::string(5000, 'v').c_str());
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(ExZqEnvGetEnv("TEXT_SERVICES_VARIABLE", buffer), -1);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1040], '#');
}

TEST(EnvironmentVariables, ZeldReportWalksTheList) {
  const char* names[] = {
      "ALLUSERSPROFILE", "LOGONSERVER", "PROCESSOR_ARCHITECTURE", "PROCESSOR_IDENTIFIER", "PROCESSOR_LEVEL",
      "PROCESSOR_REVISION", "USERPROFILE", "USERDNSDOMAIN", "USERDOMAIN", "USERNAME", "Path", "COMPUTERNAME", "OS",
      "TEMP", "TMP", "ProgramFiles", "windir", "VANTORDIR", "ZELDTMP", "ZELDDIR", "ZELDPTCHK", "ZELDLOG", "ZELDDLG",
      "ZELDTIME", "ZELDPRE", "ZELDLWFILLER", "ZELDPREZOOM", "ZEV_JOBDATE", "ZELDPDFQRTOPDF417", "ZELDPREVSUP",
      "ZELDJISGLYPH", "ZELDLOGROOT", "ZELDLOGNUMP", "ZELDLOGSIZEP", "ZELDLOGDELNUMP", "ZELDLWOLDPOS",
      "ZELDCORRECTPOSMODE", "ZELDSTREAMOUTCHK"};
  std::vector<std::unique_ptr<ScopedEnv>> cleared;
  for (const char* name : names) cleared.push_back(std::make_unique<ScopedEnv>(name, nullptr));
  char text[1200];
  int32_t index = 0;
  EXPECT_EQ(ExZqEnvGetZeldEnv(text, &index), -1);
  {
    ScopedEnv log("ZELDLOG", "/var/log/forms");
    index = 0;
    EXPECT_EQ(ExZqEnvGetZeldEnv(text, &index), 23);
    EXPECT_STREQ(text, "ZELDLOG=/var/log/forms\n");
    EXPECT_EQ(index, 21);
    ++index;
    EXPECT_EQ(ExZqEnvGetZeldEnv(text, &index), -1);
  }
  // Every name of the list, in its order.
  std::vector<std::unique_ptr<ScopedEnv>> set;
  for (const char* name : names) set.push_back(std::make_unique<ScopedEnv>(name, "1"));
  index = 0;
  for (int32_t expected = 0; expected < 38; ++expected, ++index) {
    const std::string line = std::string(names[expected]) + "=1\n";
    ASSERT_EQ(ExZqEnvGetZeldEnv(text, &index), static_cast<int32_t>(line.size()));
    EXPECT_EQ(index, expected);
    EXPECT_EQ(text, line);
  }
  index = 38;
  EXPECT_EQ(ExZqEnvGetZeldEnv(text, &index), -1);
  index = -1;
  EXPECT_EQ(ExZqEnvGetZeldEnv(text, &index), -1);
  index = 0;
  EXPECT_EQ(ExZqEnvGetZeldEnv(nullptr, &index), -1);
  EXPECT_EQ(ExZqEnvGetZeldEnv(text, nullptr), -1);
}

TEST_F(EnvironmentQueries, CountryTextsAndSpaces) {
  uint8_t first = 0, second = 0;
  ExZqEnvGetDoubleSpace(context(), &first, &second, 7);
  EXPECT_EQ(first, 0x00);
  EXPECT_EQ(second, 0x30);
  ExZqEnvGetDoubleSpace(context(), &first, &second, 6);
  EXPECT_EQ(first, 0x30);
  EXPECT_EQ(second, 0x00);
  ExZqEnvGetDoubleSpace(context(), &first, &second, 0);
  EXPECT_EQ(first, 0x81);
  EXPECT_EQ(second, 0x40);
  EXPECT_EQ(ExZqEnvGetWindowTitle(context()), context()->country.window_title);
  EXPECT_EQ(ExZqEnvGetPrinting(context()), context()->country.printing);
  EXPECT_EQ(ExZqEnvGetCancelButton(context()), context()->country.cancel_button);
  EXPECT_EQ(ExZqEnvGetMinchoFont(context()), context()->country.mincho_font);
  EXPECT_EQ(ExZqEnvGetGothicFont(context()), context()->country.gothic_font);
  EXPECT_GT(std::strlen(ExZqEnvGetGothicFont(context())), 0u);
}

TEST(Clocks, SecondsAndMicroseconds) {
  int32_t seconds = -5, microseconds = -5;
  ExZqEnvGetLocalTime(&seconds, &microseconds);
  EXPECT_GE(seconds, 0);
  EXPECT_GE(microseconds, 0);
  EXPECT_LT(microseconds, 1000000);
  EXPECT_EQ(microseconds % 1000, 0);
  ExZqEnvGetClockTime(&seconds, &microseconds);
  EXPECT_GE(seconds, 0);
  EXPECT_GE(microseconds, 0);
  EXPECT_EQ(microseconds % 1000, 0);
}

TEST(ErrorQueries, Classes) {
  struct Row {
    uint32_t error;
    int32_t common, printer;
  } rows[] = {
      {63, 4, 4}, {1450, 0, 4}, {112, 1, 1}, {39, 1, 1}, {8, 2, 2},     {1130, 2, 2},
      {2, 3, 3},  {1809, 3, 3}, {53, 3, 5},  {1722, 0, 5}, {1783, 0, 5}, {0, 0, 4},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ExZqComErrorChk(row.error), row.common) << row.error;
    EXPECT_EQ(ExZqComSysErrorChk(row.error, 0), row.common) << row.error;
    EXPECT_EQ(ExZqPrtErrorChk(row.error), row.printer) << row.error;
  }
  struct Errno {
    uint32_t error;
    int32_t result;
  } errnos[] = {{28, 1}, {12, 2}, {1, 3}, {2, 3}, {13, 3}, {17, 3}, {30, 3}, {5, 4}, {0, 4}};
  for (const Errno& row : errnos) EXPECT_EQ(ExZqComSysErrorChk(row.error, 1), row.result) << row.error;
}

TEST(ErrorQueries, Texts) {
  char buffer[64];
  std::memset(buffer, '#', sizeof buffer);
  const int32_t length = ExZqComErrorString(2, buffer, sizeof buffer, 0);
  EXPECT_GT(length, 0);
  EXPECT_EQ(std::strlen(buffer), static_cast<size_t>(length));
  EXPECT_EQ(ExZqComErrorString(2, buffer, 4, 0), 0);  // too small: nothing
  EXPECT_EQ(ExZqComErrorString(99999, buffer, sizeof buffer, 0), 0);
  // Every number the layer's files, searches, downloads, work files, members
  // and the URL access library leave in an error word has a text.
  for (uint32_t error : {2u, 3u, 5u, 13u, 18u, 38u, 80u, 120u, 122u, 206u, 223u, 234u, 267u, 487u, 1006u, 1132u,
                         1223u, 1722u, 1813u, 12002u, 12005u, 12007u, 12029u, 12031u, 12152u}) {
    char text[128];
    EXPECT_GT(ExZqComErrorString(error, text, sizeof text, 0), 0) << error;
  }

  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(ExZqComErrorString(ENOENT, buffer, 8, 1), 7);
  EXPECT_EQ(std::string(buffer), std::string(std::strerror(ENOENT)).substr(0, 7));
  EXPECT_EQ(buffer[8], '#');
  EXPECT_EQ(ExZqComErrorString(ENOENT, buffer, sizeof buffer, 1), static_cast<int32_t>(std::strlen(strerror(ENOENT))));
  EXPECT_EQ(ExZqComErrorString(ENOENT, buffer, 0, 1), 0);
}

TEST(Numbers, Reduce) {
  struct Row {
    uint32_t a, b, ra, rb, divisor;
  } rows[] = {
      {640, 480, 4, 3, 160}, {480, 640, 3, 4, 160}, {7, 5, 7, 5, 1}, {0, 9, 0, 1, 9},
      {9, 0, 1, 0, 9},       {0, 0, 0, 0, 0},       {0xFFFFFFFF, 0xFFFFFFFF, 1, 1, 0xFFFFFFFF},
  };
  for (const Row& row : rows) {
    uint32_t pair[2] = {row.a, row.b};
    EXPECT_EQ(ExZqNumReduce(pair), row.divisor) << row.a << "," << row.b;
    EXPECT_EQ(pair[0], row.ra);
    EXPECT_EQ(pair[1], row.rb);
  }
}

TEST(Numbers, DoubleToDigits) {
  struct Row {
    double value;
    uint16_t length;
    const char* digits;
  } rows[] = {{12345.0, 3, "345"}, {7.0, 4, "0007"}, {-42.0, 4, "0042"}, {9.75, 2, "09"}, {0.0, 1, "0"}};
  for (const Row& row : rows) {
    char target[8];
    std::memset(target, '#', sizeof target);
    EXPECT_EQ(ExZqNumDoubleToStr(target, row.value, row.length), row.length);
    EXPECT_EQ(std::string(target, row.length), row.digits) << row.value;
    EXPECT_EQ(target[row.length], '#');
  }
}

TEST(RuntimeWrappers, CallTheRuntime) {
  EXPECT_DOUBLE_EQ(ExClib_pow(2.0, 10.0), 1024.0);
  EXPECT_DOUBLE_EQ(ExClib_sqrt(81.0), 9.0);
  EXPECT_DOUBLE_EQ(ExClib_fmod(7.5, 2.0), 1.5);
  int numbers[] = {3, 1, 2};
  ExClib_qsort(numbers, 3, sizeof(int), [](const void* a, const void* b) {
    return *static_cast<const int*>(a) - *static_cast<const int*>(b);
  });
  EXPECT_EQ(numbers[0], 1);
  EXPECT_EQ(numbers[2], 3);
  EXPECT_GE(ExClib_clock(), 0);
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(ExClib_wsprintf(buffer, "%s-%d", "ab", 42), 5);
  EXPECT_STREQ(buffer, "ab-42");
  EXPECT_EQ(buffer[6], '#');
}

}  // namespace
