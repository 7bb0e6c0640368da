// WRITE and READ of open presentation files and presentation-route print
// files: the items both ways through the status area and areas 2 and 3 (also
// for EBCDIC-type programs and the later compiler format levels), the print
// record's advancing, kind, forms-control text and overlay type, failures,
// and the READ that completes for another file or resumes the program at a
// point the destination chose.
#include <map>
#include <memory>
#include <random>

#include "print/files/spooldriver/spool_driver.h"
#include "print/files/spooldriver/tests/spool_test_fixture.h"

namespace {

using namespace spool_testing;
using recdrivers_testing::reports;
using testing_support::ScopedEnv;

// The items a presentation file's clauses name, by slot, each filled with
// a text of its own.
struct ProgramItems {
  // The control block extension keeps raw pointers into these strings. A map leaves its elements
  // where they are when others are added, so earlier pointers stay valid; the object has to live
  // as long as the file uses its items.
  std::map<int, std::string> storage;

  void give(SpoolFile& file, int slot, const std::string& text) {
    // The text is stored before its address is taken, because assigning to a string may move its
    // characters. The driver later writes answers into this same storage.
    storage[slot] = text;
    file.storage.extension.presentation.items[PRESENTATION_ITEM(slot)] = storage[slot].data();
  }
  // A copy is returned, so a test sees the item as it is at that moment, with whatever the last
  // statement copied back into it.
  std::string operator[](int slot) { return storage[slot]; }
};

// The areas hold fixed-length fields without a terminating NUL, so the length has to be given.
std::string text(const void* at, size_t length) { return std::string(static_cast<const char*>(at), length); }

// Tests of single statements on a file that is open already. open_file gets the OPEN out of the
// way and clears the recorder, so calls()[0] is the first WRITE or READ. A test then scripts an
// answer, whose act function can inspect and change the PSCA while the dispatcher is being called,
// and runs write or read. Unlike the OPEN request, these answer -1 when the statement fails.
class SpoolRecordTest : public SpoolTest {
 protected:
  // An open presentation file with `mode`, its description's item lengths
  // set before the OPEN.
  void open_file(SpoolFile& file) {
    script({});
    // A failed ASSERT leaves only this helper, not the test that called it, so a test may run on
    // with a file that is not open.
    ASSERT_EQ(open({&file}), 0);
    ASSERT_TRUE(file.block()->state_flags & FCB_OPEN);
    // Resetting here means that answers for the statement under test must be scripted after
    // open_file, not before.
    recording_dispatch_reset();
  }
  // The statements go through the control block's slots, 0 for WRITE and 1 for READ, which the
  // OPEN sets; calling them earlier would reach the general entry the fixture put there.
  int32_t write(SpoolFile& file) { return file.block()->slots[0](&area_, file.block()); }
  int32_t read(SpoolFile& file) { return file.block()->slots[1](&area_, file.block()); }
};

TEST_F(SpoolRecordTest, PresentationItemsTravelBothWays) {
  area_.format_level = 36;
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 2);
  // The description gives the lengths of slots 28, 36, 68, 96, 104 and 108. They decide how many
  // characters go out and set the limit for what may come back.
  file.compiled.own.area2_length = 6;
  file.compiled.own.item_36_length = 5;
  file.compiled.own.item_68_length = 4;
  file.compiled.own.item_96_length = 3;
  file.compiled.own.item_104_length = 2;
  file.compiled.own.item_108_length = 3;
  ProgramItems items;
  items.give(file, 4, "FORMAT01");
  items.give(file, 8, "ITEM0008");
  items.give(file, 12, "DSP");
  items.give(file, 16, "LOGDEST1");
  items.give(file, 20, "ITEM0020");
  items.give(file, 24, "ITEM0024");
  items.give(file, 28, "AREA-2");
  items.give(file, 32, "I032");
  items.give(file, 36, "I0036");
  items.give(file, 40, "a");
  items.give(file, 44, "b");
  items.give(file, 48, "c");
  items.give(file, 52, "NW");
  items.give(file, 60, "5");
  items.give(file, 64, "d");
  items.give(file, 68, "I068");
  items.give(file, 92, "ITEM0092");
  items.give(file, 96, "I96");
  items.give(file, 100, "0030");
  items.give(file, 104, std::string("\x01\x02", 2));
  items.give(file, 108, "108");
  open_file(file);

  std::string seen;
  script({.act = [&](PSCA* p) {
    PSCA_STATUS_AREA& s = *p->status_area;
    PSCA_AREA3& a = *p->area3;
    // Numbers in field names are not slot numbers: slot 20 arrives in item_24, slot 24 in item_32,
    // slot 96 in item_68, slot 104 in item_88 and slot 108 in item_80. The expected string below
    // follows the order of the fields here, not that of the slots.
    seen = std::string(1, s.record_kind) + "|" + text(s.destination_type, 3) + "|" + text(s.logical_destination, 8) +
           "|" + text(s.item_24, 8) + "|" + text(s.item_32, 8) + "|" + s.item_11 + s.item_12 + s.item_5 + s.item_6 +
           "|" + s.item_48_form + text(s.item_48.text, 4) + "|" + s.item_52_present + s.item_52 + "|" +
           text(s.item_60, 8) + "|" + text(s.item_68, s.item_68_length) + "|" + text(s.wait_time, 4) + "|" +
           text(s.item_88, s.item_88_length) + "|" + text(s.item_80, s.item_80_length) + "|" +
           text(p->area2->data, 6) + "|" + text(a.message_kind, 2) + text(a.item_2, 8) + text(a.format_name, 8) +
           "|" + text(a.item_20, 4) + "|" + text(a.item_32, a.item_32_length);
    // The destination answers new values.
    std::memcpy(s.destination_type, "PRT", 3);
    std::memcpy(s.logical_destination, "NEWDEST1", 8);
    std::memcpy(s.item_48.text, "N068", 4);
    s.item_52 = 'e';
    std::memcpy(a.format_name, "FORMAT02", 8);
    std::memcpy(a.message_kind, "WT", 2);
    std::memcpy(p->area2->data, "BACK-2", 6);
    std::memcpy(s.item_68, "N96", 3);
    std::memcpy(s.item_80, "801", 3);
    // Three characters with length 3 come back into the five-character item of slot 36, which then
    // reads "N36" and two blanks.
    std::memcpy(a.item_32, "N36", 3);
    a.item_32_length = 3;                 // shorter: the rest of the item is blank
    s.item_88_length = 1000;              // longer: no more than the item is copied
  }});
  ASSERT_EQ(write(file), 0);
  EXPECT_EQ(seen,
            " |DSP|LOGDEST1|ITEM0020|ITEM0024|abc5|1I068|1d|ITEM0092|I96|0030|\x01\x02|108|AREA-2|NWITEM0008FORMAT01|"
            "I032|I0036");
  EXPECT_TRUE(reports().empty());
  EXPECT_EQ(file.work()->header.last_operation, 'W');
  EXPECT_EQ(items[12], "PRT") << "the destination type comes back (flag 0x80)";
  EXPECT_EQ(items[16], "NEWDEST1");
  EXPECT_EQ(items[68], "N068");
  EXPECT_EQ(items[64], "e");
  EXPECT_EQ(items[4], "FORMAT02");
  EXPECT_EQ(items[52], "WT");
  EXPECT_EQ(items[28], "BACK-2");
  EXPECT_EQ(items[96], "N96");
  EXPECT_EQ(items[108], "801");
  EXPECT_EQ(items[36], "N36  ");
  // The answer claimed 1000 characters for a two-character item. Only two are copied, and since
  // the destination left the text alone, the item is unchanged.
  EXPECT_EQ(items[104], std::string("\x01\x02", 2));
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(text(calls()[0].psca.operation, 4), "WRIT");
  EXPECT_EQ(calls()[0].psca.record_length, 80u);
}

// Each case differs in the compiler's format level, an attribute or an item length. Form '1'
// carries four characters in the status area itself; form '2' passes the described length and
// appears from level 34 when the item is longer than four.
TEST_F(SpoolRecordTest, ItemFormsByFormatLevel) {
  struct Case {
    uint8_t level;
    uint8_t attributes;
    uint32_t item_68_length;
    char form;
    const char* format_name;
  } cases[] = {
      {20, 0x00, 9, '1', "FMT     "},      // below 34 the item is 4 characters
      {34, 0x00, 4, '1', "FMT     "},
      {34, 0x00, 6, '2', "FMT     "},
      {68, 0x10, 6, '2', "FMT     "},      // item 8 as an integer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.level));
    area_.format_level = c.level;
    SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 2);
    file.compiled.description.item_flags = c.attributes;
    file.compiled.own.item_68_length = c.item_68_length;
    file.compiled.own.format_name_length = 3;
    ProgramItems items;
    items.give(file, 68, "ABCDEF");
    items.give(file, 4, "FMT     ");
    // The integer's own bytes are put into the item, so the comparison with 0x01020304 holds for
    // either byte order.
    int32_t number = 0x01020304;
    items.give(file, 8, std::string(reinterpret_cast<char*>(&number), 4));
    open_file(file);
    PSCA_STATUS_AREA status{};
    PSCA_AREA3 area3{};
    script({.act = [&](PSCA* p) {
      status = *p->status_area;
      area3 = *p->area3;
      // The destination sets the integer in each case, but it is only checked coming back where
      // attribute 0x10 makes slot 8 an integer.
      p->area3->item_2_binary = 77;
      std::memcpy(p->area3->format_name, "XYZ", 3);
    }});
    ASSERT_EQ(write(file), 0);
    EXPECT_EQ(status.item_48_form, c.form);
    if (c.form == '2') {
      EXPECT_EQ(status.item_48_length, c.item_68_length);
    } else {
      // At level 20 the described length of 9 is ignored and the first four of "ABCDEF" are sent.
      EXPECT_EQ(text(status.item_48.text, 4), "ABCD");
    }
    if (c.attributes & 0x10) {
      EXPECT_EQ(area3.item_2_binary, 0x01020304);
      int32_t back;
      std::memcpy(&back, items.storage[8].data(), 4);
      EXPECT_EQ(back, 77);
    } else {
      EXPECT_EQ(area3.item_2_binary, 0) << "no stale integer";
    }
    // Below level 68 the format name is 8 characters; from 68 the
    // description's length, blank-filled before it comes back.
    EXPECT_EQ(text(area3.format_name, 8), "FMT     ");
    // The first three characters are compared because they are what both rules have in common:
    // eight characters are copied below level 68, and the described three at level 68.
    EXPECT_EQ(items[4].substr(0, 3), "XYZ");
    // The file is closed before its storage ends with this pass of the loop, so that no open file
    // of an earlier case is left for the next one.
    EXPECT_EQ(close({&file}), 0);
  }
}

TEST_F(SpoolRecordTest, LongFormatNameGoesThroughItsBuffer) {
  area_.format_level = 68;
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 2);
  // Twelve characters do not fit the eight of format_name, so the name travels in a separate
  // buffer together with its length, in both directions.
  file.compiled.own.format_name_length = 12;
  ProgramItems items;
  items.give(file, 4, "LONGNAME    ");
  open_file(file);
  std::string sent;
  uint32_t sent_length = 0;
  script({.act = [&](PSCA* p) {
    sent = p->area3->long_format_name;
    sent_length = p->area3->long_format_name_length;
    std::memcpy(p->area3->long_format_name, "OTHERNAME", 9);
    // The ninth letter of the new name overwrites the NUL that followed LONGNAME, so the length
    // has to change with the text. Nine characters in the twelve-character item leave three
    // blanks.
    p->area3->long_format_name_length = 9;
  }});
  ASSERT_EQ(write(file), 0);
  EXPECT_EQ(sent, "LONGNAME") << "NUL-terminated without trailing blanks";
  EXPECT_EQ(sent_length, 8u);
  EXPECT_EQ(items[4], "OTHERNAME   ");
}

TEST_F(SpoolRecordTest, BlankFormatNameSendsPlainData) {
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 2);
  ProgramItems items;
  items.give(file, 4, "        ");
  open_file(file);
  // The length is changed after the OPEN, so the 42 expected as data_length must have been taken
  // from the control block at the time of the WRITE. A WRITE with a format name has record kind '
  // ' instead of '2'.
  file.block()->record_length = 42;
  ASSERT_EQ(write(file), 0);
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].status.record_kind, '2');
  EXPECT_EQ(calls()[0].status.data_length, 42);
  EXPECT_EQ(calls()[0].psca.record, file.storage.record);
}

// EBCDIC-type programs: text items converted character by character, an
// item with a character without counterpart unconverted, slot 104 never.
int32_t ebcdic_to_ascii(int32_t c, int32_t, int32_t none) {
  // The exact reverse of the function below for A to I, the digits and the blank: 0xC3 gives 'C'
  // and 0xF9 gives '9'. Whatever else comes in gets the caller's "none" value.
  if (c >= 0xC1 && c <= 0xC9) return 'A' + c - 0xC1;
  if (c >= 0xF0 && c <= 0xF9) return '0' + c - 0xF0;
  if (c == 0x40) return ' ';
  return none;
}
int32_t ascii_to_ebcdic(int32_t c, int32_t, int32_t none) {
  if (c >= 'A' && c <= 'I') return 0xC1 + c - 'A';
  if (c >= '0' && c <= '9') return 0xF0 + c - '0';
  if (c == ' ') return 0x40;
  return none;
}

TEST_F(SpoolRecordTest, EbcdicProgramsConvertTextItems) {
  CONVERSION_LIBRARY_TABLE table{};
  table.entries[CONVERSION_TO_YMK_CHARACTER] = reinterpret_cast<void*>(&ascii_to_ebcdic);
  table.entries[CONVERSION_FROM_YMK_CHARACTER] = reinterpret_cast<void*>(&ebcdic_to_ascii);
  pcb_->conversion_library_table = &table;
  area_.code_set = CODE_SET_MAKER;
  area_.format_level = 36;
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 2);
  file.compiled.own.item_104_length = 2;
  ProgramItems items;
  // Three items show the three outcomes: slot 16 is converted, slot 20 stays as it is in full
  // because of one character, and slot 104 goes out as raw bytes although both of its characters
  // could be converted.
  items.give(file, 16, "\xC1\xC2\xF1\x40\x40\x40\x40\x40");  // "AB1     "
  items.give(file, 20, "\xC1\xFF\xC2\x40\x40\x40\x40\x40");  // 0xFF has no counterpart
  items.give(file, 104, "\xC1\xC2");
  // Only the first character is a blank, yet the record kind seen below is '2', so the first
  // character alone decides that there is no format name, and it is judged in EBCDIC.
  items.give(file, 4, "\x40\xC1\xC2\xC3\xC4\xC5\xC6\xC7");  // an EBCDIC blank first
  open_file(file);
  std::string seen;
  script({.act = [&](PSCA* p) {
    PSCA_STATUS_AREA& s = *p->status_area;
    seen = std::string(1, s.record_kind) + text(s.logical_destination, 8) + text(s.item_24, 8) + text(s.item_88, 2);
    // Each character is converted on the way back, 'C' to 0xC3 and '9' to 0xF9, and the blanks
    // become 0x40.
    std::memcpy(s.logical_destination, "CBA9    ", 8);
    std::memcpy(s.item_24, "Z       ", 8);  // 'Z' has no EBCDIC form here: back unconverted
  }});
  ASSERT_EQ(write(file), 0);
  EXPECT_EQ(seen, "2AB1     \xC1\xFF\xC2\x40\x40\x40\x40\x40\xC1\xC2");
  EXPECT_EQ(items[16], "\xC3\xC2\xC1\xF9\x40\x40\x40\x40");
  EXPECT_EQ(items[20], "Z       ");
  EXPECT_EQ(file.detail_code(), "\xF0\xF0\xF0\xF0");
  // The table is a local of this test, so the process must not keep pointing to it once the test
  // body has ended.
  pcb_->conversion_library_table = nullptr;
}

TEST_F(SpoolRecordTest, FailedWriteReportsAndLeavesNoState) {
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 2);
  open_file(file);
  // The dispatcher's detail code takes two ways: behind "ERRCD=" it fills the ten-character report
  // detail, and it goes unchanged to the program's own item.
  script({.result = -1, .detail = "0103", .status = "30"});
  EXPECT_EQ(write(file), -1);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].detail, "ERRCD=0103");
  EXPECT_EQ(file.detail_code(), "0103");
  // The letter of the last operation is cleared by the failure, while saved_letter still tells
  // that the operation before it was the OPEN.
  EXPECT_EQ(file.work()->header.last_operation, 0);
  EXPECT_EQ(file.work()->saved_letter, 'O');
}

TEST_F(SpoolRecordTest, DebuggerTakesAWriteWithoutDestination) {
  // The hook is a plain function pointer, so the lambda cannot capture anything and has to record
  // in static storage; the vector is emptied first in case the test is repeated.
  static std::vector<uint16_t> operations;
  operations.clear();
  pcb_->vector.QTR7LKTC = [](intptr_t record, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                             intptr_t) -> intptr_t {
    operations.push_back(reinterpret_cast<PRESENTATION_DEBUG_EVENT*>(record)->operation);
    return 0;
  };
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 2);
  file.compiled.description.record_flags = 0x08;
  open_file(file);
  // The debugger is switched on after the OPEN, so the list holds only the events of the two
  // statements: 3 for WRITE and 2 for READ.
  qtrdbgfg = 1;
  script({.result = -2, .error_code = 21});
  EXPECT_EQ(write(file), 0);
  script({.result = -2, .error_code = 21});
  EXPECT_EQ(read(file), 0);
  EXPECT_EQ(operations, (std::vector<uint16_t>{3, 2}));
  EXPECT_TRUE(reports().empty());
  // Record flag 0x08 marks the record as variable in length. No message arrived to give a length,
  // so the 80 set by the fixture is replaced by the 256 of the description.
  EXPECT_EQ(file.block()->record_length, 256) << "a variable-length record gets the maximum length";
  EXPECT_EQ(file.work()->header.last_operation, 'R');
}

// Print files: the advancing and the record kind by the operation option
// byte, and the record the destination gets.
TEST_F(SpoolRecordTest, PrintWriteAdvancingAndRecordKind) {
  // The option byte decides how the advancing field is read. For 0x21 the value 0x0300 lies in
  // memory as 0x00, 0x03 on a little-endian machine, and the second byte gives 3 lines; for 0x23
  // the whole field 0x1234 is the count.
  struct Case {
    uint8_t option;
    uint16_t advancing_field;
    uint8_t flags;
    uint16_t advancing;
    char kind;
    bool encoded;
  } cases[] = {
      {0x21, 0x0300, 0x20, 3, ' ', false},     // a line count in byte 7
      {0x2A, 0, 0xE0, 0, ' ', false},          // to the next page, bit 0x08 passed on
      {0x23, 0x1234, 0x00, 0x1234, ' ', false},  // the 16-bit field
      {0x33, 0x0001, 0x00, 1, ' ', false},     // a format name item: space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.option));
    SpoolFile file(FILE_ORGANIZATION_PRESENTATION_2, ASSIGN_LITERAL, "P", 3);
    char format[] = "FORM0001";
    file.storage.extension.print.format_name = format;
    file.compiled.own.format_name_length = 8;
    open_file(file);
    FileControlBlock* b = file.block();
    // The option byte and the advancing field belong to one WRITE, so they are set after the OPEN,
    // as compiled code would set them before each statement.
    b->phrase_flags = c.option;
    std::memcpy(&b->start_key_length, &c.advancing_field, 2);
    ASSERT_EQ(write(file), 0);
    ASSERT_EQ(calls().size(), 1u);
    const Call call = calls()[0];
    EXPECT_EQ(call.psca.write_flags, c.flags);
    EXPECT_EQ(call.psca.advancing, c.advancing);
    EXPECT_EQ(call.status.record_kind, c.kind);
    EXPECT_EQ(call.psca.record, file.storage.record) << "the program's record area";
    // The format name starts ten bytes into area 3, behind two characters of message kind and
    // eight of item 2.
    EXPECT_EQ(call.area3.substr(10, 8), "FORM0001");
    EXPECT_EQ(close({&file}), 0);
  }
}

TEST_F(SpoolRecordTest, PrintDataRecordCarriesTheAttributeStream) {
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION_2, ASSIGN_LITERAL, "P", 3);
  open_file(file);
  file.block()->phrase_flags = 0x00;      // kind "2"
  ASSERT_EQ(write(file), 0);
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].psca.record, file.work()->encoded_buffer);
  // 14 * 7 = 98 bytes of attributes stand before the 80 of the record, 178 in all. The data is
  // therefore sent from the work area's buffer and not from the program's record.
  EXPECT_EQ(calls()[0].status.data_length, 14 * 7 + 80) << "one segment of the 80-byte record";
  recording_dispatch_reset();
  // A destination that takes the record raw gets the cleared buffer.
  reports().clear();
  SpoolFile raw(FILE_ORGANIZATION_PRESENTATION_2, ASSIGN_LITERAL, "P", 3);
  // This answer belongs to the OPEN itself, where the driver learns the destination's mode.
  // open_file cannot be used, because it scripts a default answer of its own.
  script({.destination_mode = PSCA_DESTINATION_RAW_WRITE});
  ASSERT_EQ(open({&raw}), 0);
  recording_dispatch_reset();
  raw.block()->phrase_flags = 0x00;
  ASSERT_EQ(write(raw), 0);
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].status.record_kind, '2');
  // The buffer is still the one handed over, but its length is 0: no attribute stream is built for
  // a destination that takes records raw.
  EXPECT_EQ(calls()[0].status.data_length, 0);
  EXPECT_EQ(calls()[0].psca.record, raw.work()->encoded_buffer);
}

TEST_F(SpoolRecordTest, PrintControlRecordFcbAndOverlay) {
  ScopedEnv fcb("FCBAB", "LPI(6)");
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION_2, ASSIGN_LITERAL, "P", 3);
  open_file(file);
  file.block()->phrase_flags = 0x10;      // a print control record
  char* record = file.storage.record;
  std::memset(record, ' ', 80);
  std::memcpy(record, "I1", 2);
  // The name at offset 13 of an "I1" record is appended to "FCB" without its blanks, so "AB  "
  // leads to the option FCBAB and its text LPI(6).
  std::memcpy(record + 13, "AB  ", 4);
  ASSERT_EQ(write(file), 0);
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].status.record_kind, '1');
  EXPECT_EQ(calls()[0].fcb_text, "LPI(6)");
  EXPECT_EQ(calls()[0].psca.record, record);
  EXPECT_EQ(file.work()->psca.fcb_text, nullptr) << "the text goes with the WRITE";

  // No such option: 116 "FCB", the destination is not asked.
  recording_dispatch_reset();
  std::memcpy(record + 13, "ZZ  ", 4);
  // The name now leads to FCBZZ, which is not set. The WRITE fails with 116, whereas a missing
  // default at OPEN gives 126.
  EXPECT_EQ(write(file), -1);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].result, 116);
  EXPECT_EQ(reports()[0].detail, "FCB       ");
  EXPECT_TRUE(calls().empty());

  // "S1" always gets the overlay type, blank without FOVLTYPE.
  reports().clear();
  std::memcpy(record, "S1", 2);
  // "ZZ" is still at offset 13 and the WRITE succeeds, so an unknown name there fails an "I1"
  // record but not an "S1" record.
  ASSERT_EQ(write(file), 0);
  EXPECT_EQ(text(calls()[0].psca.overlay_type, 4), "    ");
  ScopedEnv overlay("FOVLTYPE", "KOL");
  ASSERT_EQ(write(file), 0);
  // The failed WRITE made no call, so the two "S1" records are calls 0 and 1. The option is read
  // anew for each WRITE, and its three characters are filled up to four with a blank.
  EXPECT_EQ(text(calls()[1].psca.overlay_type, 4), "KOL ");
}

TEST_F(SpoolRecordTest, ReadTakesTheDestinationsRecord) {
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 1);
  file.compiled.description.record_flags = 0x08;
  // The status starts as 99, so the 00 expected later must have been stored by the READ.
  char status[2] = {'9', '9'};
  file.block()->file_status = status;
  open_file(file);
  static char message[] = "MESSAGE TEXT";
  script({.act = [](PSCA* p) {
    p->record = message;
    p->record_length = 12;
  }});
  ASSERT_EQ(read(file), 0);
  // The control block is pointed at the destination's own buffer; the text is not copied into the
  // program's record storage. That is why the message here is static.
  EXPECT_EQ(file.block()->record_area, message);
  EXPECT_EQ(file.block()->record_length, 12);
  EXPECT_EQ(text(status, 2), "00");
  EXPECT_EQ(file.work()->header.last_operation, 'R');
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].resume.cell_count, 2u);
  // Before the dispatcher is called, cell 2 names the file being read. A destination that leaves
  // it alone completes the READ for that file.
  EXPECT_EQ(file.work()->resume_cells[1], file.block());

  // A length beyond the record area fails the READ and takes nothing.
  script({.act = [](PSCA* p) {
    p->record = nullptr;
    // 257 is one more than the 256 of the record item. The null record beside it would show up in
    // record_area if the driver took over anything before checking the length.
    p->record_length = 257;
  }});
  EXPECT_EQ(read(file), -1);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].result, 99);
  EXPECT_EQ(reports()[0].detail, "OVER-RECLN");
  EXPECT_EQ(file.block()->record_area, message);
  EXPECT_EQ(file.block()->record_length, 12);
  EXPECT_EQ(file.work()->header.last_operation, 0);
}

TEST_F(SpoolRecordTest, ReadCompletesForAnotherFile) {
  SpoolFile named(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 1);
  SpoolFile other(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "Y", 1);
  ProgramItems named_items, other_items;
  named_items.give(named, 16, "NAMED   ");
  other_items.give(other, 16, "OTHER   ");
  char named_status[2] = {'9', '9'}, other_status[2] = {'9', '9'};
  named.block()->file_status = named_status;
  other.block()->file_status = other_status;
  open_file(named);
  // The other file must be open before the READ, both to have a work area for the answer and to be
  // accepted when cell 2 names it.
  open_file(other);
  static char message[] = "FOR Y";
  FileControlBlock* other_block = other.block();
  spooldriver::SpoolFileArea* other_work = other.work();
  script({.detail = "0012", .act = [&](PSCA* p) {
    *static_cast<void**>(p->resume->cell_2) = other_block;
    // Each of the two status areas gets a text of its own. Slot 16 of the other file must receive
    // "FROM-Y" from its own area, and "FROM-X" must reach neither program item.
    std::memcpy(other_work->status.logical_destination, "FROM-Y  ", 8);
    std::memcpy(p->status_area->logical_destination, "FROM-X  ", 8);
    p->record = message;
  }});
  ASSERT_EQ(read(named), 0);
  EXPECT_EQ(other.block()->record_area, message);
  EXPECT_EQ(text(other_status, 2), "00");
  EXPECT_EQ(other.detail_code(), "0012");
  EXPECT_EQ(other_items[16], "FROM-Y  ");
  EXPECT_EQ(other.work()->header.last_operation, 'R');
  // The file named in the statement keeps its record area, its status of 99 and its items, since
  // the completed READ belongs entirely to the other file.
  EXPECT_EQ(named.block()->record_area, named.storage.record);
  EXPECT_EQ(text(named_status, 2), "99");
  EXPECT_EQ(named_items[16], "NAMED   ");
}

TEST_F(SpoolRecordTest, ReadCellTwoMustNameAnOpenPresentationFile) {
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 1);
  SpoolFile closed(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "Y", 1);
  open_file(file);
  // One cell names a real control block that was never opened, the other an address that is no
  // control block at all. Both must end the run with the message and code 255, so the second has
  // to be recognised without reading through it.
  for (void* cell : {static_cast<void*>(closed.block()), reinterpret_cast<void*>(0x10)}) {
    script({.act = [cell](PSCA* p) { *static_cast<void**>(p->resume->cell_2) = cell; }});
    EXPECT_EXIT(read(file), testing::ExitedWithCode(255), "0360.*10");
    // The READ ran in a forked child, so the answer it used up there is still waiting in the
    // parent and has to be dropped before the next case.
    recording_dispatch_reset();
  }
}

// The READ of a file with attribute 0x40 resumes the program at the point
// the destination put in cell 1 when the program registered it.
TEST_F(SpoolRecordTest, ReadResumesAtARegisteredPoint) {
  static std::vector<intptr_t> resumed;
  resumed.clear();
  // The hook stands in for the routine that resumes the program. It notes the point and returns,
  // so the READ goes on and its answer can be checked.
  pcb_->vector.QTR0RWND = [](CBL_FRAME*, intptr_t point, void*) { resumed.push_back(point); };
  // The registered points hang on the frame block by way of the resume table, and the driver
  // compares the value in cell 1 with them: 12 is found, 99 is not.
  static const int32_t points[] = {7, 12};
  RESUME_TABLE table{0, points, 2, nullptr};
  FRAME_BLOCK block{};
  block.resume_table = &table;
  area_.format_level = 64;
  area_.frame_block = &block;
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 1);
  file.compiled.description.item_flags = 0x40;
  open_file(file);
  struct Case {
    uintptr_t cell;
    std::vector<intptr_t> resumed;
  } cases[] = {{12, {12}}, {0, {}}, {99, {}}};  // left alone; not registered
  for (const Case& c : cases) {
    resumed.clear();
    uintptr_t cell = c.cell;
    script({.act = [cell](PSCA* p) {
      // With 0 the cell is not touched at all. This case follows the one with 12, so it also shows
      // that the earlier value is not left in the cell to resume the program a second time.
      if (cell != 0) *static_cast<uintptr_t*>(p->resume->cell_1) = cell;
    }});
    EXPECT_EQ(read(file), 0);
    EXPECT_EQ(resumed, c.resumed) << c.cell;
  }
  // After a failure too.
  resumed.clear();
  // Cell 1 is honoured whatever the outcome of the READ: the program resumes at 7 although the
  // destination failed the statement.
  script({.result = -1, .detail = "0103", .status = "30", .act = [](PSCA* p) {
    *static_cast<uintptr_t*>(p->resume->cell_1) = 7;
  }});
  read(file);
  EXPECT_EQ(resumed, (std::vector<intptr_t>{7}));
}

// Random destination answers to WRITE and READ, with random lengths in the
// status area and area 3, a random record length and random cells: each
// statement either succeeds with its state letter or is reported (or the
// run ends with a message), and nothing reaches past an item or the record
// area (the sanitizers watch the children).
TEST_F(SpoolRecordTest, MutatedAnswersStayInsideTheItems) {
  // The seed is fixed and all random values are drawn in the parent, so a failing round number
  // gives the same answer again in the next run.
  std::mt19937 random(4803);
  const int32_t results[] = {0, 0, 0, -2, -1, 1};
  const char alphabet[] = "0123456789ABZ \xF0\x00";
  for (int round = 0; round < 48; ++round) {
    Answer answer;
    answer.result = results[random() % std::size(results)];
    // About a quarter of the rounds get code 21 on purpose, since one random byte in 256 would
    // hardly ever reach the path without a destination.
    answer.error_code = static_cast<uint8_t>(random() % 4 == 0 ? 21 : random());
    answer.detail.clear();
    // sizeof counts the NUL that ends the literal; taking 1 off leaves out that one but keeps the
    // \x00 written in the text, so a detail code may contain a NUL.
    for (int i = 0; i < 4; ++i) answer.detail += alphabet[random() % (sizeof alphabet - 1)];
    answer.status = random() % 2 ? "00" : std::string(1, alphabet[random() % 10]) + alphabet[random() % 10];
    uint32_t lengths[9];
    // A third of the lengths may be any 32-bit value and the rest lie from 0 to 299, close to the
    // real item and record sizes, where an error by one would show.
    for (uint32_t& length : lengths) length = random() % 3 == 0 ? static_cast<uint32_t>(random()) : random() % 300;
    uintptr_t cells[2] = {random() % 2 ? 0 : static_cast<uintptr_t>(random()), random() % 3};
    answer.act = [lengths, cells](PSCA* p) {
      PSCA_STATUS_AREA& s = *p->status_area;
      s.item_48_length = lengths[0];
      s.item_68_length = lengths[1];
      s.item_80_length = lengths[2];
      s.item_88_length = lengths[3];
      s.data_length = static_cast<uint16_t>(lengths[4]);
      p->area3->item_32_length = static_cast<uint16_t>(lengths[5]);
      p->area3->long_format_name_length = lengths[6];
      p->record_length = lengths[7];
      // The same function answers WRITE and READ, so the resume cells are used only when the PSCA
      // has them.
      if (p->resume != nullptr) {
        *static_cast<uintptr_t*>(p->resume->cell_1) = cells[0];
        // In about a third of the rounds cell 2 gets an address that names no control block;
        // otherwise it keeps the file the driver put there.
        if (cells[1] == 1) *static_cast<uintptr_t*>(p->resume->cell_2) = 0x1000 + lengths[8];
      }
    };
    // Every round runs in its own child, because an answer may end the run. Changes to qtrdbgfg,
    // the control area and the reports stay in that child.
    int code = exit_code_in_child(pcb_, [&] {
      qtrdbgfg = round % 5 == 0;
      // At level 70 the description's format name length applies, so the twelve-character name
      // takes the path through the separate buffer.
      area_.format_level = 70;
      SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "MUTANT", 2);
      file.compiled.description.item_flags = 0x40;
      file.compiled.description.record_flags = 0x08;
      file.compiled.own.item_36_length = 5;
      file.compiled.own.item_68_length = 6;
      file.compiled.own.item_96_length = 7;
      file.compiled.own.item_104_length = 8;
      file.compiled.own.item_108_length = 9;
      file.compiled.own.format_name_length = 12;
      // Items of exactly their length on the heap, where the sanitizer
      // sees a byte past them.
      std::vector<std::unique_ptr<char[]>> items;
      for (auto [slot, length] : {std::pair{36, 5}, {68, 6}, {96, 7}, {104, 8}, {108, 9}, {4, 12}}) {
        items.emplace_back(new char[static_cast<size_t>(length)]);
        std::memset(items.back().get(), 'x', static_cast<size_t>(length));
        file.storage.extension.presentation.items[PRESENTATION_ITEM(slot)] = items.back().get();
      }
      open_file(file);
      // Only reports of the statement itself may count, so whatever the OPEN left is cleared, and
      // the random answer is queued after open_file has reset the recorder.
      reports().clear();
      recording_dispatch_script(answer);
      int32_t answered = round % 2 ? read(file) : write(file);
      char letter = file.work()->header.last_operation;
      bool reported = !reports().empty() && reports()[0].result != 0;
      bool done = answered == 0 && (letter == 'R' || letter == 'W');
      // A round passes when the statement answered 0 and left its letter, or when an error was
      // reported. Code 3 marks one that did neither.
      return done || reported ? 0 : 3;
    });
    // 255 stands for a run ended with a message, which is allowed. A child stopped by a signal
    // gives -1 and fails the round; the child's standard error is discarded, so the text here
    // names the answer that caused it.
    EXPECT_TRUE(code == 0 || code == 255) << "round " << round << " result " << answer.result << " code "
                                          << int(answer.error_code) << " exit " << code;
  }
}

}  // namespace
