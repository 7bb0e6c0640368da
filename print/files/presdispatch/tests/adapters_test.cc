// The message queue and VQM adapters: what they hand the driver and bridge,
// and how the answers become detail codes, statuses and error codes.
#include <string>

#include "print/files/presdispatch/tests/destination_fixture.h"

namespace {

using namespace destination_testing;

class QueueAdapterTest : public DispatcherTest {
 protected:
  void SetUp() override {
    DispatcherTest::SetUp();
    std::memcpy(file_.status.logical_destination, "PARTNER1", 8);
    ASSERT_EQ(qfdlopen(&file_.cell), 0);
    queue_.reset();
  }
  StandIn queue_{"destinations", "queuedriver"};
  ControlArea file_{&view_, "ZUB", "F,ZUB"};
};

// The scripted word= becomes the detail number that picks the status, number= becomes the detail
// code, and rc= comes back unchanged. The same number can differ by operation: 0xF1 gives F1 on
// OPEN but 99 on CLOS and WRIT. A number without a rule of its own gives its last two hex digits,
// so 0x1234 ends as 34.
TEST_F(QueueAdapterTest, DetailAndStatusFromTheDriverNumbers) {
  struct Case {
    const char* operation;
    int detail_number;
    const char* status;
  } cases[] = {
      {"WRIT", 0xFF, "99"}, {"READ", 0xFF, "99"}, {"OPEN", 0xF1, "F1"}, {"CLOS", 0xF1, "99"},
      {"WRIT", 0xF1, "99"}, {"CLOS", 0xF0, "F0"}, {"READ", 0xF0, "90"}, {"WRIT", 0xF0, "90"},
      {"WRIT", 0x91, "9G"}, {"WRIT", 0x92, "9H"}, {"READ", 0x91, "91"}, {"WRIT", 0x1234, "34"},
  };
  for (const Case& c : cases) {
    const char* routine = std::strcmp(c.operation, "WRIT") == 0   ? "aawrtmsg"
                          : std::strcmp(c.operation, "READ") == 0 ? "aaredmsg"
                          : std::strcmp(c.operation, "OPEN") == 0 ? "aaopen"
                                                                  : "aaclose";
    // Each pass opens afresh because a CLOS case empties the routine slots. For an OPEN case the
    // OPEN under test is the only one, so it must come after the script.
    file_.operation("OPEN");
    std::memcpy(file_.name, "F,ZUB", 6);  // the driver hands each OPEN the unedited name
    file_.extension.resolved_name_length = 5;
    if (std::strcmp(c.operation, "OPEN") != 0) {
      ASSERT_EQ(qfdlopen(&file_.cell), 0);
    }
    queue_.script(routine, "word=" + std::to_string(c.detail_number) + " number=0xABC12 rc=-1");
    file_.operation(c.operation);
    std::memcpy(file_.area3.message_kind, "WT", 2);
    int32_t answer = std::strcmp(c.operation, "OPEN") == 0 ? qfdlopen(&file_.cell)
                     : std::strcmp(c.operation, "CLOS") == 0 ? qfdlclse(&file_.cell)
                     : std::strcmp(c.operation, "READ") == 0 ? qfdlread(&file_.cell)
                                                             : qfdlwrte(&file_.cell);
    EXPECT_EQ(answer, -1) << c.operation << c.detail_number;
    EXPECT_EQ(file_.detail(), "BC12") << "the status number's low 16 bits";
    EXPECT_EQ(file_.status_code(), c.status) << c.operation << " " << c.detail_number;
  }
}

// NE on the WRIT travels as kind 2, priority '7' as the number 7 and wait time 0150 as 150. The
// READ's NW travels as 0 and its blank wait time as 0. Its priority is still '7' in the status
// area but is not looked at, since for a READ that message word carries the record area's size,
// 64.
TEST_F(QueueAdapterTest, WriteAndReadCarryKindPriorityAndWaitTime) {
  file_.operation("WRIT");
  std::memcpy(file_.record, "MESSAGE", 7);
  file_.psca.record_length = 7;
  file_.status.item_6 = '7';
  std::memcpy(file_.area3.message_kind, "NE", 2);
  std::memcpy(file_.status.wait_time, "0150", 4);
  EXPECT_EQ(qfdlwrte(&file_.cell), 0);
  file_.operation("READ");
  std::memcpy(file_.area3.message_kind, "NW", 2);
  std::memcpy(file_.status.wait_time, "    ", 4);
  queue_.script("aaredmsg", "data=ANSWER");
  EXPECT_EQ(qfdlread(&file_.cell), 0);
  // The length comes from the driver's answer and is taken over only when the detail number's
  // first three hex digits are 000, as they are here.
  EXPECT_EQ(file_.psca.record_length, 6u);
  EXPECT_EQ(std::string(file_.record, 6), "ANSWER");
  EXPECT_EQ(queue_.journal(),
            "aawrtmsg PARTNER1 len=7 priority=7 kind=2 time=150 MESSAGE\n"
            "aaredmsg PARTNER1 wait=0 size=64 time=0\n");
}

// Error 22 is the message kind, 24 the priority and 23 the wait time. NE is refused only because
// the operation is READ. A blank kind counts as WT, so the last case gets as far as its wait time.
// In "01 5" the space is not first, so it is a bad digit and not an absent time.
TEST_F(QueueAdapterTest, RefusesBadItemsAndOverlongLengths) {
  struct Case {
    const char* operation;
    const char* kind;
    char priority;
    const char* wait;
    uint8_t error;
  } cases[] = {
      {"READ", "NE", ' ', "    ", 22}, {"WRIT", "XX", ' ', "    ", 22}, {"WRIT", "WT", 'A', "    ", 24},
      {"READ", "WT", ' ', "01 5", 23}, {"WRIT", "  ", '3', "12X4", 23},
  };
  for (const Case& c : cases) {
    file_.operation(c.operation);
    std::memcpy(file_.area3.message_kind, c.kind, 2);
    file_.status.item_6 = c.priority;
    std::memcpy(file_.status.wait_time, c.wait, 4);
    int32_t answer = c.operation[0] == 'R' ? qfdlread(&file_.cell) : qfdlwrte(&file_.cell);
    EXPECT_EQ(answer, -2) << c.kind << c.priority << c.wait;
    EXPECT_EQ(file_.psca.error_code, c.error) << c.kind << c.priority << c.wait;
  }
  EXPECT_EQ(queue_.journal(), "") << "no refused operation reached the driver";

  // A length received above the record area fails the READ.
  file_.operation("READ");
  std::memcpy(file_.area3.message_kind, "WT", 2);
  std::memcpy(file_.status.wait_time, "    ", 4);
  file_.psca.record_length = 5;
  // The record area holds 64, so 65 is the smallest length that must fail. The driver has been
  // called by then, yet the record length keeps its old value 5.
  queue_.script("aaredmsg", "data=AB len=65");
  EXPECT_EQ(qfdlread(&file_.cell), -2);
  EXPECT_EQ(file_.psca.error_code, 208);
  EXPECT_EQ(file_.psca.record_length, 5u);
}

// The VQM destination needs thread mode, hence several_threads() and the run flag before the OPEN.
// The RCB pointer only has to be non-null here: the journal shows it just as rcb=yes.
class VqmAdapterTest : public DispatcherTest {
 protected:
  void SetUp() override {
    DispatcherTest::SetUp();
    several_threads();
    file_.psca.run_flags = PSCA_RUN_THREADS;
    file_.psca.open_mode_flags = PSCA_MODE_INPUT;
    file_.extension.rcb = reinterpret_cast<RCB*>(&file_);
    ASSERT_EQ(qfdlopen(&file_.cell), 0);
    vqm_.reset();
  }
  StandIn vqm_{"destinations", "vqmbridge"};
  ControlArea file_{&view_, "VQM", "F"};
};

// Listed negative answers of the bridge give -2 with an error code and a detail of their own.
// Answers outside the list, here -3 and 7, give -1 with detail 9999, status FF and no error code.
TEST_F(VqmAdapterTest, ResultTable) {
  struct Case {
    int answer;
    int32_t result;
    uint8_t error;
    const char* detail;
  } cases[] = {
      {0, 0, 0, "0000"},      {-5, -2, 205, "9810"},  {-19, -2, 208, "9A00"}, {-1, -2, 204, "9A01"},
      {-7, -2, 14, "9A02"},   {-8, -2, 14, "9A03"},   {-12, -2, 17, "9A04"},  {-11, -2, 30, "9A05"},
      {-4, -2, 201, "9A10"},  {-6, -2, 201, "9A11"},  {-9, -2, 203, "9A12"},  {-13, -2, 203, "9A13"},
      {-10, -2, 203, "9A14"}, {-15, -2, 202, "9A20"}, {-16, -2, 202, "9A21"}, {-14, -2, 202, "9A22"},
      {-18, -2, 206, "9A23"}, {-17, -2, 207, "9A24"}, {-3, -1, 0, "9999"},    {7, -1, 0, "9999"},
  };
  file_.operation("WRIT");
  for (const Case& c : cases) {
    // Cleared on each pass, or the -3 case would still show the 207 left by the -17 case before
    // it.
    file_.psca.error_code = 0;
    vqm_.script("QTR5FCXR", "rc=" + std::to_string(c.answer) + " sys=" + std::to_string(-c.answer));
    EXPECT_EQ(qfdlwrte(&file_.cell), c.result) << c.answer;
    EXPECT_EQ(file_.psca.error_code, c.error) << c.answer;
    EXPECT_EQ(file_.detail(), c.detail) << c.answer;
    if (c.result == -1) {
      EXPECT_EQ(file_.status_code(), "FF");
    }
    EXPECT_EQ(file_.extension.system_error, static_cast<uint32_t>(-c.answer)) << "kept after every call";
  }
}

// On READ the bridge's short names come back padded with blanks to eight characters, and its item5
// lands in the status area.
TEST_F(VqmAdapterTest, NamesTravelBothWaysAndLongNamesAreCut) {
  file_.operation("READ");
  std::memcpy(file_.area3.format_name, "FORM1   ", 8);
  vqm_.script("QTR5FCXR", "data=RECORD form=FORM2 unit=UNIT9 item5=K");
  ASSERT_EQ(qfdlread(&file_.cell), 0);
  EXPECT_EQ(std::string(file_.area3.format_name, 8), "FORM2   ");
  EXPECT_EQ(std::string(file_.area3.item_2, 8), "UNIT9   ");
  EXPECT_EQ(file_.status.item_5, 'K');
  EXPECT_EQ(file_.psca.record_length, 6u);

  // A program of long format names: a name of 40 characters goes as 31.
  file_.extension.format_name_length = 40;
  std::string long_name(40, 'L');
  std::memcpy(file_.long_name, long_name.data(), 40);
  file_.area3.long_format_name = file_.long_name;
  file_.area3.long_format_name_length = 40;
  // The READ left UNIT9 here; blanks make the WRIT send the unit as PAGE.
  std::memcpy(file_.area3.item_2, "        ", 8);
  file_.operation("WRIT");
  std::memcpy(file_.record, "OUT", 3);
  file_.psca.record_length = 3;
  file_.status.item_5 = 'Z';
  ASSERT_EQ(qfdlwrte(&file_.cell), 0);
  // Only the text of the long name is cut to 31 characters; max= still reports the program's full
  // 40.
  EXPECT_EQ(vqm_.journal(),
            "QTR5FCXR 3 rcb=yes status=0000 mode=64 form=FORM1 max=8 unit=PAGE len=64 item5=-\n"
            "QTR5FCXR 4 rcb=yes status=0000 mode=64 form=" + std::string(31, 'L') +
                " max=40 unit=PAGE len=3 item5=Z OUT\n");
}

TEST_F(VqmAdapterTest, OverlongReadLengthFailsAndSingleThreadIsRefused) {
  file_.operation("READ");
  file_.psca.record_length = 9;
  vqm_.script("QTR5FCXR", "data=X len=1000");
  EXPECT_EQ(qfdlread(&file_.cell), -2);
  EXPECT_EQ(file_.psca.error_code, 208);
  EXPECT_EQ(file_.psca.record_length, 9u);

  // The thread mode is checked on later calls too, not just at OPEN: this file was opened with the
  // flag set.
  file_.psca.run_flags = 0;
  EXPECT_EQ(qfdlread(&file_.cell), -2);
  EXPECT_EQ(file_.psca.error_code, 20);
  // The flag goes back first, so that error 10 can come only from the unknown operation and not be
  // hidden by the thread refusal 20.
  file_.psca.run_flags = PSCA_RUN_THREADS;
  file_.operation("OOPS");
  EXPECT_EQ(qfdlread(&file_.cell), -2);
  EXPECT_EQ(file_.psca.error_code, 10);
}

}  // namespace
