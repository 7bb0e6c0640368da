/*
 * Calls QTRBENVI on the test's run unit and looks at what arrives at the option service. The
 * fixture puts a recorder into the service's vector slot, which shows the name and value after
 * conversion and whether the service was called at all. The recorder keeps its data in one global,
 * so it is cleared before each test and wherever a call count starts afresh. The last test puts
 * the real service back and reads the option from the run unit instead.
 */
#include <string>
#include <thread>

#include "runtime/core/tests/run_unit_test.h"
#include "runtime/entries/envinfo.h"

namespace {

// What the option service was handed.
struct HandedOption {
  int calls = 0;
  int32_t function = 0;
  std::string name, value;
};
HandedOption handed;

// Copies both strings during the call, because converted ones lie in memory that QTRBENVI gives
// back before it returns. The lengths, not an ending null, mark the end, so a null byte inside a
// value is kept.
int32_t record_option(PCB*, int32_t function, const void* name, void* value, int32_t name_length,
                      int32_t value_length, int32_t, int32_t) {
  ++handed.calls;
  handed.function = function;
  handed.name.assign(static_cast<const char*>(name), static_cast<size_t>(name_length));
  handed.value.assign(static_cast<const char*>(value), static_cast<size_t>(value_length));
  return 0;
}

class OptionEntryTest : public core_testing::RunUnitTest {
 protected:
  void SetUp() override {
    RunUnitTest::SetUp();
    handed = {};
    pcb_->vector.QTR1AENV = record_option;
  }
  static int32_t set(int32_t type, const std::string& name, const std::string& value, int32_t level = 0) {
    return QTRBENVI(level, type, static_cast<int32_t>(name.size()), name.data(), static_cast<int32_t>(value.size()),
                    value.data());
  }
  // Lengths count 16-bit characters here, not bytes.
  static int32_t set_wide(const std::u16string& name, const std::u16string& value) {
    return QTRBENVI(0, ENVI_TYPE_UTF16, static_cast<int32_t>(name.size()), name.data(),
                    static_cast<int32_t>(value.size()), value.data());
  }
};

TEST_F(OptionEntryTest, EveryTypeReachesTheOptionServiceInUtf8) {
  // Shift-JIS (the default ANSI code page) for type 1.
  EXPECT_EQ(set(ENVI_TYPE_ANSI, "@ZEV_A", "\x83\x65\x83\x58\x83\x67"), ENVI_DONE);
  EXPECT_EQ(handed.function, OPTION_SET_RUN_UNIT);
  EXPECT_EQ(handed.name, "@ZEV_A");
  EXPECT_EQ(handed.value, "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88");
  // The value's four 16-bit units become eight bytes: three, then four for the surrogate pair,
  // then one.
  EXPECT_EQ(set_wide(u"@ZEV_W", u"\u3042\U0001F600z"), ENVI_DONE);
  EXPECT_EQ(handed.name, "@ZEV_W");
  EXPECT_EQ(handed.value, "\xE3\x81\x82\xF0\x9F\x98\x80z");
  // Type 4 passes the caller's bytes as they are, invalid ones and empty ones too.
  EXPECT_EQ(set(ENVI_TYPE_UTF8, "@ZEV_U", std::string("\xFF\0x", 3)), ENVI_DONE);
  EXPECT_EQ(handed.value, std::string("\xFF\0x", 3));
  EXPECT_EQ(set(ENVI_TYPE_UTF8, "", ""), ENVI_DONE);
  EXPECT_EQ(handed.calls, 4);
}

TEST_F(OptionEntryTest, RefusalsInTheirOrder) {
  // Exactly the limit, which is already refused; a length must stay below it.
  const std::string big(1000000, 'x');
  struct Case {
    const char* what;
    int32_t level, type;
    std::string name, value;
    int32_t result;
  };
  const Case cases[] = {
      {"level 17 before the type", 17, 2, "N", "V", ENVI_BAD_LEVEL},
      {"level -5 is accepted", -5, ENVI_TYPE_UTF8, "N", "V", ENVI_DONE},
      {"type 2", 0, 2, "N", "V", ENVI_BAD_TYPE},
      {"long name", 0, ENVI_TYPE_UTF8, big, "V", ENVI_BAD_LENGTH},
      {"long value", 0, ENVI_TYPE_ANSI, "N", big, ENVI_BAD_LENGTH},
      {"name not Shift-JIS", 0, ENVI_TYPE_ANSI, "\x82", "V", ENVI_BAD_NAME},
      {"value not Shift-JIS", 0, ENVI_TYPE_ANSI, "N", "\x82\x20", ENVI_BAD_VALUE},
      {"empty ANSI name", 0, ENVI_TYPE_ANSI, "", "V", ENVI_BAD_NAME},
      {"empty ANSI value", 0, ENVI_TYPE_ANSI, "N", "", ENVI_BAD_VALUE},
  };
  for (const Case& c : cases) {
    handed = {};
    EXPECT_EQ(set(c.type, c.name, c.value, c.level), c.result) << c.what;
    EXPECT_EQ(handed.calls, c.result == ENVI_DONE ? 1 : 0) << c.what;
  }
  // Taken as unsigned, -1 is 4294967295 and so exceeds the limit.
  EXPECT_EQ(QTRBENVI(0, ENVI_TYPE_UTF8, -1, "N", 1, "V"), ENVI_BAD_LENGTH) << "a negative length";
  EXPECT_EQ(set_wide(u"N", std::u16string(1, u'\xD800')), ENVI_BAD_VALUE) << "a lone surrogate";
  EXPECT_EQ(set_wide(u"", u"V"), ENVI_BAD_NAME);
}

TEST_F(OptionEntryTest, ThreadWithoutARunUnit) {
  int32_t result = 0;
  // The new thread has no run unit, so even type 4, which converts nothing, is refused before the
  // service is reached.
  std::thread([&] { result = set(ENVI_TYPE_UTF8, "N", "V"); }).join();
  EXPECT_EQ(result, ENVI_NO_RUN_UNIT);
  EXPECT_EQ(handed.calls, 0);
}

TEST_F(OptionEntryTest, RunUnitMemoryShortageGivesMinusOne) {
  // An ANSI call allocates areas for its strings. This first one has to succeed, so that the fault
  // set next hits the allocation of an area.
  ASSERT_EQ(set(ENVI_TYPE_ANSI, "N", "V"), ENVI_DONE) << "the run unit's heap exists";
  handed = {};
  setenv("COBPLAT_FAULT", "heap_allocate", 1);
  int32_t result = set(ENVI_TYPE_ANSI, "N", "V");
  unsetenv("COBPLAT_FAULT");
  EXPECT_EQ(result, ENVI_NO_MEMORY);
  EXPECT_EQ(handed.calls, 0);
}

TEST_F(OptionEntryTest, TheRunUnitHoldsTheOptionSet) {
  pcb_->vector.QTR1AENV = QTR1AENV;
  ASSERT_EQ(set_wide(u"@ZEV_ENVINFO_CHECK", u"x\u3042"), ENVI_DONE);
  std::string buffer(32, '#');
  int32_t length = QTR1AENV(pcb_, OPTION_GET, "@ZEV_ENVINFO_CHECK", buffer.data(), 18, 32,
                            OPTION_MODE_RUN_UNIT_THEN_ENVIRONMENT, 0);
  ASSERT_GT(length, 0);
  // The letter x and the two-byte Shift-JIS form of U+3042, three bytes in all.
  EXPECT_EQ(buffer.substr(0, static_cast<size_t>(length)), "x\x82\xA0") << "read back in the ANSI code page";
  QTR1AENV(pcb_, OPTION_RELEASE_RUN_UNIT, nullptr, nullptr, 0, 0, 0, 0);
}

}  // namespace
