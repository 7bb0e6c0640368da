// CURRENT-DATE (fixed clock readings, and the entry under set time zones)
// and RANDOM (the fraction from the generator's steps, the seed argument,
// the invalid seed).
#include <ctime>

#include "runtime/core/tests/core_test_fixture.h"
#include "runtime/nucleus/intrinsics/current_date_and_random/current_date.h"
#include "runtime/nucleus/intrinsics/tests/intrinsics_fixture.h"
#include "testing/scoped_env.h"

namespace {

using intrinsics::ClockReading;
using intrinsics_test::binary;
using intrinsics_test::binary_value;

std::string text_of(const ClockReading& c, std::optional<std::string> job_date = std::nullopt, bool ebcdic = false) {
  uint8_t result[21];
  intrinsics::current_date_text(c, job_date, ebcdic, result);
  return std::string(reinterpret_cast<char*>(result), 21);
}

time_t realtime_seconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

// The process's time zone for one test.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

std::string current_date_of(PROGRAM_CONTROL_AREA& program) {
  uint8_t result[22];
  result[21] = 0xEE;
  const CurrentDateArguments a{result};
  QTR8CRDT(&program, &a);
  EXPECT_EQ(result[21], 0xEE);
  return std::string(reinterpret_cast<char*>(result), 21);
}

class CurrentDateTest : public testing::Test {
 protected:
  std::string current_date() { return current_date_of(unit.program); }
  intrinsics_test::FakeRunUnit unit;
};

TEST_F(CurrentDateTest, FormatsClockReadings) {
  const ClockReading march{2009, 3, 4, 9, 5, 7, 389, -540};
  EXPECT_EQ(text_of(march), "2009030409050738+0900");
  EXPECT_EQ(text_of(march, std::string("20010101")), "2001010109050738+0900");
  EXPECT_EQ(text_of({2009, 12, 31, 23, 59, 60, 999, 300}), "2009123123595999-0500");
  EXPECT_EQ(text_of({1999, 1, 2, 0, 0, 0, 5, 0}), "1999010200000000+0000");
  EXPECT_EQ(text_of({2024, 6, 1, 12, 0, 0, 0, -330}), "2024060112000000+0530");
  const std::string ebcdic = text_of(march, std::nullopt, true);
  EXPECT_EQ(static_cast<uint8_t>(ebcdic[16]), 0x4E);
  EXPECT_EQ(static_cast<uint8_t>(text_of({2009, 3, 4, 9, 5, 7, 389, 300}, std::nullopt, true)[16]), 0x60);
  for (int i : {0, 3, 15, 17, 20}) EXPECT_EQ(static_cast<uint8_t>(ebcdic[i]), 0xF0 | (text_of(march)[i] & 0x0F));
}

TEST_F(CurrentDateTest, ReadsTheLocalClockAndZone) {
  for (const auto& [zone, offset] : {std::pair{"JST-9", "+0900"}, std::pair{"EST5", "-0500"},
                                     std::pair{"IST-5:30", "+0530"}, std::pair{"UTC0", "+0000"}}) {
    const ScopedTimeZone scoped(zone);
    // The same clock the entry reads: time() may be a tick behind it.
    const time_t before = realtime_seconds();
    const std::string text = current_date();
    const time_t after = realtime_seconds();
    EXPECT_EQ(text.substr(16), offset) << zone;
    tm local{};
    char low[16], high[16];
    localtime_r(&before, &local);
    strftime(low, sizeof low, "%Y%m%d%H%M%S", &local);
    localtime_r(&after, &local);
    strftime(high, sizeof high, "%Y%m%d%H%M%S", &local);
    EXPECT_LE(std::string(low), text.substr(0, 14)) << zone;
    EXPECT_GE(std::string(high), text.substr(0, 14)) << zone;
  }
}

// The job date is the one the core keeps in the PCB: the core reads and
// checks @ZEV_JOBDATE ("yyyy.mm.dd") at a run unit's first entry, and
// ACCEPT FROM DATE and CURRENT-DATE then tell the same date. CURRENT-DATE
// never reads the option itself.
class CurrentDateJobDateTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    rcb_.pcb = pcb_;
    program_.pcb = pcb_;
    program_.rcb = &rcb_;
    pcb_->job_date = nullptr;
  }
  RCB rcb_{};
  PROGRAM_CONTROL_AREA program_{};
};

TEST_F(CurrentDateJobDateTest, TakesTheJobDateTheCoreKeeps) {
  {
    testing_support::ScopedEnv job_date("@ZEV_JOBDATE", "2001.01.01");
    EXPECT_NE(current_date_of(program_).substr(0, 8), "20010101") << "no job date in the PCB yet";
    QTR1GJDT(pcb_);
  }
  EXPECT_EQ(current_date_of(program_).substr(0, 8), "20010101");
  char accepted[7] = {};
  DATE_REQUEST request{accepted, DATE_REQUEST_DATE};
  ASSERT_EQ(QTR2DATE(&program_, &request), 0);
  EXPECT_STREQ(accepted, "010101");
  program_.code_set = CODE_SET_MAKER;
  EXPECT_EQ(static_cast<uint8_t>(current_date_of(program_)[0]), 0xF2);
  program_.code_set = 0;

  // Eight digits without periods are no job date for the core; CURRENT-DATE
  // does not take them either.
  pcb_->job_date = nullptr;
  testing_support::ScopedEnv digits("@ZEV_JOBDATE", "20010101");
  EXPECT_NE(current_date_of(program_).substr(0, 8), "20010101");
}

class RandomTest : public testing::Test {
 protected:
  int64_t random(int length, int places) {
    uint8_t result[16];
    std::memset(result, 0xAA, sizeof result);
    const RandomArguments a{result, static_cast<uint16_t>(length), places};
    QTR8RANB(&unit.program, &a);
    return binary_value(result, length < 8 ? length : 8);
  }
  void seed(int64_t value, int length) {
    const std::vector<uint8_t> item = binary(value, length);
    const RandomSeedArguments a{item.data(), static_cast<uint16_t>(length)};
    QTR8RNIB(&unit.program, &a);
  }
  static uint32_t step(uint32_t& s) { return s = (s * 1103515245u + 12345u) & 0x7FFFFFFFu; }
  intrinsics_test::FakeRunUnit unit;
};

TEST_F(RandomTest, FractionFromTheGeneratorSteps) {
  seed(5, 4);
  uint32_t s = 5;
  const uint32_t first = step(s), second = step(s), sixteenths = step(s);
  const uint64_t fraction = (static_cast<uint64_t>(second & 0x7FFF) << 16) | (first & 0x7FFF) | (sixteenths & 0x8000);
  const int64_t expected = static_cast<int64_t>((fraction * 1000000000ull + (1ull << 30)) >> 31);
  EXPECT_EQ(random(4, 9), expected);
  EXPECT_LT(expected, 1000000000);
  EXPECT_EQ(unit.rcb.random_seed, sixteenths);
  // Without decimal places the fraction rounds to 0 or 1, and 1 is never
  // returned; every value stays below 1.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(random(2, 0), 0);
  for (int i = 0; i < 200; ++i) {
    const int64_t v = random(8, 18);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 1000000000000000000);
  }
  EXPECT_TRUE(unit.messages.empty());
}

TEST_F(RandomTest, SeedArgument) {
  const int64_t from_zero = random(8, 12);
  seed(0x12345678, 8);
  EXPECT_EQ(unit.rcb.random_seed, 0x12345678u);
  seed(0x7FFF, 2);
  EXPECT_EQ(unit.rcb.random_seed, 0x7FFFu);
  seed(0x7FFFFFFF, 4);
  EXPECT_EQ(unit.rcb.random_seed, 0x7FFFFFFFu);
  seed(-1, 2);  // 0xFFFF: negative
  EXPECT_EQ(random(4, 4), 0);
  ASSERT_EQ(unit.messages.size(), 1u);
  EXPECT_EQ(unit.messages[0].number, 903u);
  EXPECT_EQ(unit.messages[0].inserts, std::vector<std::string>{"RANDOM"});
  EXPECT_EQ(random(8, 12), from_zero);  // the next one starts from seed 0
}

}  // namespace
