// The integer date functions: Python's datetime on sampled days, the C++
// calendar (std::chrono) on every day of the range both ways, and the
// refused arguments.
#include <chrono>

#include "runtime/nucleus/intrinsics/tests/intrinsics_fixture.h"

namespace {

using intrinsics_test::binary;
using intrinsics_test::binary_value;

// Checks the four date entries and the two day-number routines beneath them. The fixture's call
// packs a number into a binary item, runs one entry on the fake run unit and reads the result item
// back; expect_refused also checks the message. Table rows and documented values go through the
// entries, while the sweep over the calendar calls QTR8ANLD and QTR8SYND directly.
struct DateVector {
  int64_t day, date, julian;
};
constexpr DateVector kDateVectors[] = {
#include "runtime/nucleus/intrinsics/dates/tests/date_vectors.inc"
};

using DateEntry = void (*)(PROGRAM_CONTROL_AREA*, const IntegerDateArguments*);

class IntegerDatesTest : public testing::Test {
 protected:
  int64_t call(DateEntry entry, int64_t argument, int argument_length = 4, int result_length = 4) {
    const std::vector<uint8_t> item = binary(argument, argument_length);
    // The 0xAA fill makes a result byte that the entry leaves unwritten show up in the value read
    // back.
    std::vector<uint8_t> result(result_length, 0xAA);
    const IntegerDateArguments a{item.data(), argument_length, result.data(), result_length};
    entry(&unit.program, &a);
    return binary_value(result.data(), result_length);
  }
  // The call refused its argument: message 904 with the name, result zero.
  void expect_refused(DateEntry entry, const char* name, int64_t argument, int argument_length = 4) {
    SCOPED_TRACE(std::string(name) + " " + std::to_string(argument));
    // Messages pile up in the unit across calls, so the list is emptied for the count of one to
    // hold.
    unit.messages.clear();
    EXPECT_EQ(call(entry, argument, argument_length, 8), 0);
    ASSERT_EQ(unit.messages.size(), 1u);
    EXPECT_EQ(unit.messages[0].number, 904u);
    EXPECT_EQ(unit.messages[0].inserts, std::vector<std::string>{name});
  }
  intrinsics_test::FakeRunUnit unit;
};

TEST_F(IntegerDatesTest, AgreesWithPythonDatetime) {
  for (const DateVector& v : kDateVectors) {
    SCOPED_TRACE(v.day);
    EXPECT_EQ(call(QTR8DTOI, v.day), v.date);
    EXPECT_EQ(call(QTR8DYOI, v.day), v.julian);
    EXPECT_EQ(call(QTR8IODT, v.date), v.day);
    EXPECT_EQ(call(QTR8IODY, v.julian), v.day);
  }
  EXPECT_TRUE(unit.messages.empty());
}

TEST_F(IntegerDatesTest, EveryDayBothWaysAgreesWithTheCalendar) {
  using namespace std::chrono;
  const sys_days first = year{1601} / January / 1;
  int failures = 0;
  // Five failures end the sweep, so a systematic error does not report millions of days.
  for (int32_t n = 1; n <= 3067671 && failures < 5; ++n) {
    const year_month_day ymd{first + days{n - 1}};
    const int32_t y = static_cast<int>(ymd.year());
    const int32_t d = (sys_days{ymd} - sys_days{ymd.year() / January / 1}).count() + 1;
    int32_t year, day_of_year, back;
    QTR8ANLD(&unit.rcb, n, &year, &day_of_year);
    QTR8SYND(&unit.rcb, y, d, &back);
    if (year != y || day_of_year != d || back != n) {
      ADD_FAILURE() << n << ": " << year << "/" << day_of_year << " back " << back << ", expected " << y << "/" << d;
      ++failures;
    }
  }
  EXPECT_EQ(call(QTR8DTOI, 3067671), 99991231);
}

TEST_F(IntegerDatesTest, DocumentedValues) {
  EXPECT_EQ(call(QTR8DTOI, 1), 16010101);
  // The last day of a 400-year cycle: 146096 / 36524 gives century 4, which QTR8ANLD handles apart
  // as day 366 of 2000.
  EXPECT_EQ(call(QTR8DTOI, 146097), 20001231);
  EXPECT_EQ(call(QTR8DTOI, 146098), 20010101);
  // The last day of a 4-year cycle: remainder 1460 / 365 first gives 1605, then the correction
  // steps back to day 366 of 1604.
  EXPECT_EQ(call(QTR8DTOI, 1461), 16041231);
  EXPECT_EQ(call(QTR8DYOI, 366), 1602001);
  EXPECT_EQ(call(QTR8IODT, 20000229), 145791);
  EXPECT_EQ(call(QTR8IODY, 2000366), 146097);
  // A 2-byte argument into a 4-byte result; 8- and 16-byte items.
  EXPECT_EQ(call(QTR8DTOI, 1, 2, 4), 16010101);
  EXPECT_EQ(call(QTR8DTOI, 1461, 8, 16), 16041231);
  EXPECT_EQ(call(QTR8IODT, 16010101, 16, 2), 1);
  // A 2-byte result keeps the low 16 bits.
  EXPECT_EQ(call(QTR8DYOI, 366, 4, 2), static_cast<int16_t>(1602001 & 0xFFFF));
  EXPECT_TRUE(unit.messages.empty());
}

TEST_F(IntegerDatesTest, RefusedArguments) {
  expect_refused(QTR8DTOI, "DATE-OF-INTEGER", 0);
  expect_refused(QTR8DTOI, "DATE-OF-INTEGER", 3067672);
  expect_refused(QTR8DTOI, "DATE-OF-INTEGER", -1);                   // bit 31 set
  // The low 32 bits alone would read as the valid day 1, so this needs the check of the upper
  // bytes.
  expect_refused(QTR8DTOI, "DATE-OF-INTEGER", (1ll << 32) + 1, 8);   // 2^32 + 1
  expect_refused(QTR8DYOI, "DAY-OF-INTEGER", 0x80000001ll);
  expect_refused(QTR8DYOI, "DAY-OF-INTEGER", -5, 2);
  // Among these are February 29 of 1900, which is no leap year, month 13, day 0, month 0, and the
  // years 1600 and 10000 on either side of the range.
  for (int64_t date : {19000229, 20001301, 16010100, 16000101, 100000101, 20010229, 20000431, 20000001})
    expect_refused(QTR8IODT, "INTEGER-OF-DATE", date);
  for (int64_t day : {1999366, 2000367, 1601000, 1600001, 10000001})
    expect_refused(QTR8IODY, "INTEGER-OF-DAY", day);
}

}  // namespace
