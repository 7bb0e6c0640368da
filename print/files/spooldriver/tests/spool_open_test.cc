// OPEN of presentation files and presentation-route print files: the PSCA
// the dispatcher receives, field by field, the checks before it, the names
// it resolves, and what a successful OPEN leaves.
#include <sys/wait.h>
#include <unistd.h>

#include "print/files/spooldriver/spool_driver.h"
#include "print/files/spooldriver/tests/spool_test_fixture.h"

namespace {

using namespace spool_testing;
using recdrivers_testing::reports;
using testing_support::ScopedEnv;

// Tests here build SpoolFile objects, queue dispatcher answers with script where the default will
// not do, and send one OPEN request for one or more files. They then look at calls() for what the
// dispatcher received, at reports() for what went to the I/O-error service, and at the control
// block and work area for what stayed behind. The request answers 0 for a refused or failed file
// too, so success shows in the reports, the state flags and the work area, not in the answer of
// open.
class SpoolOpenTest : public SpoolTest {};

TEST_F(SpoolOpenTest, PresentationFileOpensWithItsControlArea) {
  // An assigned file-identifier names an option, and the option's value is the destination: PSOUT
  // gives SERVER01. The dispatcher receives both, the identifier and the resolved name.
  ScopedEnv option("PSOUT", "SERVER01");
  // The option's name is put together from the file's own name, PSFILE, and its destination type,
  // DSP. It is found only because the destination type item is filled before the OPEN.
  ScopedEnv psfile("@ZEV_PSFILE_DSP", "FONT(TABLE1)");
  ScopedEnv level("@ZEV_FileStatus", "V20L10");
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_FILE_IDENTIFIER, "PSOUT", 2);
  file.destination("DSP");
  file.compiled.description.item_flags = 0x40 | 0x10;  // READ may resume; item 2 as an integer
  // The list has room for four pairs and key_count is set to 2, so the dispatcher has to see 7, 8,
  // 9, 10 and none of the zero pairs behind them.
  file.storage.key_list[0][0] = 7;
  file.storage.key_list[0][1] = 8;
  file.storage.key_list[1][0] = 9;
  file.storage.key_list[1][1] = 10;
  file.storage.extension.presentation.items[PRESENTATION_ITEM(56)] = file.storage.key_list;
  file.compiled.own.key_count = 2;
  file.compiled.own.format_name_length = 12;
  file.block()->option_byte = 0x80;  // a run-unit file
  // The item starts with other text, so the 0000 expected after the OPEN can only have been
  // written by it.
  std::memcpy(file.storage.detail_code, "ABCD", 4);

  ASSERT_EQ(open({&file}), 0);
  ASSERT_EQ(calls().size(), 1u);
  // The call is copied because calls() returns a new vector, which is gone at the end of the
  // statement; a reference to its element would dangle.
  Call c = calls()[0];
  // The streamed part is evaluated only when the expectation fails, that is when there is at least
  // one violation, so indexing element 0 of an otherwise empty vector does no harm.
  EXPECT_TRUE(c.violations.empty()) << c.violations[0];
  EXPECT_EQ(c.entry, 'O');
  EXPECT_EQ(c.address, &file.work()->psca) << "the cell handed over holds the work area's PSCA";
  EXPECT_EQ(c.psca.file_kind, PSCA_PRESENTATION_FILE);
  EXPECT_EQ(c.psca.presentation_flags, PSCA_RETURN_DESTINATION_TYPE | PSCA_PROGRAM_HANDLES_ERRORS |
                                           PSCA_READ_MAY_RESUME | PSCA_ITEM_2_BINARY);
  // Open mode 2 sets both direction bits. Mode 3, used for the print file in the next test, sets
  // the output bit alone.
  EXPECT_EQ(c.psca.open_mode_flags, PSCA_MODE_INPUT | PSCA_MODE_OUTPUT);
  EXPECT_EQ(c.psca.print_flags, 0);
  // The maximum comes from the description and is the size of the record item, 256; the current
  // length is the 80 the fixture puts in the control block.
  EXPECT_EQ(c.psca.maximum_record_length, sizeof file.storage.record);
  EXPECT_EQ(c.psca.record_length, 80u);
  EXPECT_EQ(c.psca.record, file.storage.record);
  EXPECT_EQ(c.psca.window_id, 0) << "no debugger attached";
  EXPECT_EQ(c.psca.run_flags, 0) << "a single-threaded ANSI program";
  EXPECT_EQ(c.psca.fcb_text, nullptr);
  EXPECT_TRUE(c.work_field_zero);
  EXPECT_EQ(c.resolved_name, "SERVER01");
  EXPECT_EQ(c.file_identifier, "PSOUT");
  EXPECT_EQ(c.psfile_value, "FONT(TABLE1)");
  EXPECT_EQ(std::string(c.status.destination_type, 3), "DSP");
  EXPECT_EQ(c.keys, (std::vector<uint32_t>{7, 8, 9, 10}));
  EXPECT_EQ(c.extension.file_status_level, 2);
  EXPECT_EQ(c.extension.file_flags, 0x80);
  EXPECT_EQ(c.extension.format_name_length, 12u) << "the description's, from format level 68";
  EXPECT_EQ(c.extension.rcb, rcb_);
  EXPECT_EQ(c.extension.dispatcher_state, &spooldriver::process_area(pcb_)->view);
  EXPECT_EQ(c.resume.cell_1, &file.work()->resume_cells[0]);
  EXPECT_EQ(c.resume.cell_2, &file.work()->resume_cells[1]);

  FileControlBlock* b = file.block();
  // The mask picks out two bits: the file must be open and must not be closed with lock. Other
  // state bits may have either value.
  EXPECT_EQ(b->state_flags & (FCB_OPEN | FCB_CLOSED_WITH_LOCK), FCB_OPEN);
  EXPECT_EQ(file.detail_code(), "0000") << "the dispatcher's detail code";
  spooldriver::SpoolFileArea* work = file.work();
  EXPECT_EQ(std::string(work->header.eye_catcher, 4), "XSPS");
  EXPECT_EQ(work->header.last_operation, 'O');
  EXPECT_EQ(work->header.state_flags & FWA_BUSY, 0);
  EXPECT_EQ(work->header.close_routine, &QTR5XSPS_yfclose);
  EXPECT_EQ(std::string(work->file_name), "PSFILE");
  EXPECT_EQ(rcb_->open_files, &work->header) << "a run-unit file is on its run unit's list";
  EXPECT_EQ(pcb_->open_files, nullptr);
  EXPECT_TRUE(reports().empty());
  // CLOSE has to take the work area off the run unit's list, since the file's storage ends with
  // the test.
  ASSERT_EQ(close({&file}), 0);
  EXPECT_EQ(rcb_->open_files, nullptr);
}

TEST_F(SpoolOpenTest, PrintFileOnThePresentationRouteOpensForOutput) {
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION_2, ASSIGN_LITERAL, "PRINTER-A", 3);
  file.compiled.description.item_flags = 0x08;
  // The value is written through a byte pointer to offset 12 of the description's extension and
  // has to arrive as print_attributes, while item flag 0x08 shows up in print_flags.
  reinterpret_cast<uint8_t*>(&file.compiled.own)[12] = 0x5A;
  ASSERT_EQ(open({&file}), 0);
  ASSERT_EQ(calls().size(), 1u);
  Call c = calls()[0];
  EXPECT_TRUE(c.violations.empty()) << c.violations[0];
  EXPECT_EQ(c.psca.file_kind, 0);
  EXPECT_EQ(c.psca.print_flags, 0x81);
  EXPECT_EQ(c.psca.print_attributes, 0x5A);
  EXPECT_EQ(c.psca.open_mode_flags, PSCA_MODE_OUTPUT);
  EXPECT_EQ(c.resolved_name, "PRINTER-A");
  EXPECT_EQ(c.file_identifier, "(null)") << "a literal is no file-identifier";
  EXPECT_EQ(c.psfile_value, "(null)");
  EXPECT_EQ(pcb_->open_files, &file.work()->header) << "a process file is on the process list";
  EXPECT_EQ(file.block()->slots[0], &QTR5XSPS_ywrite);
  // The fixture fills the slots with QTR5XSPS, so this checks that after an OPEN for output slot 0
  // leads to the write routine while slot 1 still leads to the general entry.
  EXPECT_EQ(file.block()->slots[1], reinterpret_cast<FileOperation>(reinterpret_cast<void (*)()>(&QTR5XSPS)))
      << "no READ of an OUTPUT file";
}

// What each refused OPEN reports, and whether the dispatcher was asked.
TEST_F(SpoolOpenTest, RefusedOpensReportTheirReason) {
  // The state goes straight into the control block, so a file looks open or locked without an
  // earlier OPEN. The detail is compared as the whole ten-character field, blanks included.
  struct Case {
    const char* name;
    uint8_t organization;
    uint8_t mode;
    uint8_t state;
    int16_t result;
    const char* detail;
  } cases[] = {
      {"print file opened INPUT", FILE_ORGANIZATION_PRESENTATION_2, 1, 0, 2, "OPEN-MODE "},
      {"print file opened EXTEND", FILE_ORGANIZATION_PRESENTATION_2, 4, 0, 2, "OPEN-MODE "},
      {"file open already", FILE_ORGANIZATION_PRESENTATION, 1, FCB_OPEN, 29, "DUPL-OPEN "},
      {"closed WITH LOCK", FILE_ORGANIZATION_PRESENTATION, 1, FCB_CLOSED_WITH_LOCK, 26, "LOCKED    "},
      {"open mode out of range", FILE_ORGANIZATION_PRESENTATION, 9, 0, 2, "OPEN-MODE "},
  };
  for (const Case& k : cases) {
    reports().clear();
    // The recorder is cleared for each case, so an empty calls() below proves that this very case
    // was refused before the dispatcher was asked.
    recording_dispatch_reset();
    SpoolFile file(k.organization, ASSIGN_LITERAL, "X", k.mode);
    file.block()->state_flags = k.state;
    EXPECT_EQ(open({&file}), 0);
    ASSERT_EQ(reports().size(), 1u) << k.name;
    EXPECT_EQ(reports()[0].result, k.result) << k.name;
    EXPECT_EQ(reports()[0].detail, k.detail) << k.name;
    EXPECT_TRUE(calls().empty()) << k.name;
    // A refused OPEN must leave neither a work area on the control block nor an entry on the
    // process list, even where the state claimed that the file was open.
    EXPECT_EQ(file.block()->work_area, nullptr) << k.name;
    EXPECT_EQ(pcb_->open_files, nullptr) << k.name;
  }
}

TEST_F(SpoolOpenTest, FileIdentifierWithoutOptionFailsOnlyAPrintFile) {
  SpoolFile print(FILE_ORGANIZATION_PRESENTATION_2, ASSIGN_FILE_IDENTIFIER, "NOSUCHID9", 3);
  SpoolFile presentation(FILE_ORGANIZATION_PRESENTATION, ASSIGN_FILE_IDENTIFIER, "NOSUCHID9", 3);
  // Both files go in one request, the failing one first, which shows that a failure does not keep
  // the next file from being opened.
  ASSERT_EQ(open({&print, &presentation}), 0);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].result, 40);
  // The detail holds the first eight characters of the identifier and two blanks, so NOSUCHID9
  // loses its 9.
  EXPECT_EQ(reports()[0].detail, "NOSUCHID  ");
  EXPECT_EQ(reports()[0].request_flags, FCB_STEP_STOP | FCB_STEP_FAILED | FCB_STEP_RELEASE_FWA);
  EXPECT_EQ(print.block()->work_area, nullptr);
  ASSERT_EQ(calls().size(), 1u) << "only the presentation file reached the dispatcher";
  // "(null)" means that no name was passed at all, which differs from the empty name a blank data
  // item gives.
  EXPECT_EQ(calls()[0].resolved_name, "(null)");
  EXPECT_EQ(calls()[0].file_identifier, "NOSUCHID9");
  EXPECT_TRUE(presentation.block()->state_flags & FCB_OPEN);
}

TEST_F(SpoolOpenTest, DefaultFormsControlBufferTravelsDuringOpenOnly) {
  // The lookup takes two steps: @DefaultFCB_Name gives the name FCB6, and the option of that name
  // gives the text that travels in the PSCA.
  ScopedEnv name("@DefaultFCB_Name", "FCB6");
  ScopedEnv definition("FCB6", "LPI((6,66)),CH1(4)");
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION_2, ASSIGN_LITERAL, "P", 3);
  ASSERT_EQ(open({&file}), 0);
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].fcb_text, "LPI((6,66)),CH1(4)");
  EXPECT_EQ(file.work()->psca.fcb_text, nullptr) << "freed after the OPEN";

  // The name now leads to an option that is not set. The OPEN fails with 126 before the dispatcher
  // is asked, so the count of calls stays at the 1 of the first file.
  ScopedEnv missing("@DefaultFCB_Name", "FCBX");
  SpoolFile other(FILE_ORGANIZATION_PRESENTATION_2, ASSIGN_LITERAL, "P", 3);
  ASSERT_EQ(open({&other}), 0);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].result, 126);
  EXPECT_EQ(reports()[0].detail, "FCB       ");
  EXPECT_EQ(calls().size(), 1u);
  EXPECT_EQ(other.block()->work_area, nullptr);
}

TEST_F(SpoolOpenTest, DataNameIsTrimmedAndUtf8NamesConvert) {
  SpoolFile trimmed(FILE_ORGANIZATION_PRESENTATION, ASSIGN_DATA_NAME, "SERVER02    ", 1);
  SpoolFile blank(FILE_ORGANIZATION_PRESENTATION, ASSIGN_DATA_NAME, "        ", 1);
  ASSERT_EQ(open({&trimmed, &blank}), 0);
  ASSERT_EQ(calls().size(), 2u);
  EXPECT_EQ(calls()[0].resolved_name, "SERVER02");
  // A blank data item is trimmed to an empty name of length 0 and is still passed on; it does not
  // fail the OPEN.
  EXPECT_EQ(calls()[1].resolved_name, "");
  EXPECT_EQ(blank.work()->header.file_name_length, 0);

  // A UTF-8 program's literal goes to the ANSI code page (Shift-JIS here);
  // a character the code page lacks is a conversion failure.
  area_.code_set = CODE_SET_UNICODE;
  ScopedEnv code_page("COBPLAT_ANSI_CODEPAGE", "932");
  // Two characters of three UTF-8 bytes each become two of two bytes each. The last byte expected,
  // 0x5B, is also an ASCII character, so the converted name must not be searched byte by byte.
  SpoolFile japanese(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "\xE5\xB8\xB3\xE7\xA5\xA8", 1);
  SpoolFile unmapped(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "\xF0\x9F\x98\x80", 1);
  ASSERT_EQ(open({&japanese, &unmapped}), 0);
  // The recorder was not cleared, so the count runs on from the two calls above: the converted
  // name is call 2, and the unmapped one never arrived.
  ASSERT_EQ(calls().size(), 3u);
  EXPECT_EQ(calls()[2].resolved_name, "\x92\xA0\x95\x5B");
  EXPECT_EQ(calls()[2].psca.run_flags, PSCA_RUN_UTF8);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].result, 127);
  EXPECT_EQ(reports()[0].extra, "CNVER=0xFFFFFFFF");
  EXPECT_EQ(unmapped.block()->work_area, nullptr);
}

// The conversion service's single-character ASCII to EBCDIC, for digits and
// capitals; 255 for anything else.
int32_t test_to_ebcdic(int32_t character, int32_t, int32_t none) {
  // A digit keeps its distance from the first one: '7' gives 0xF0 + 7 = 0xF7.
  if (character >= '0' && character <= '9') return 0xF0 + character - '0';
  if (character >= 'A' && character <= 'I') return 0xC1 + character - 'A';
  return none;
}

TEST_F(SpoolOpenTest, EbcdicProgramsGetEbcdicDetailCodes) {
  CONVERSION_LIBRARY_TABLE table{};
  table.entries[CONVERSION_TO_YMK_CHARACTER] = reinterpret_cast<void*>(&test_to_ebcdic);
  pcb_->conversion_library_table = &table;
  area_.code_set = CODE_SET_MAKER;
  ScopedEnv psfile("@ZEV_PSFILE_PRT", "EBCDIC-TYPE");
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 1);
  file.destination("\xD7\xD9\xE3");  // "PRT" in EBCDIC
  // The dispatcher fails the OPEN with an ASCII detail code, which reaches the program's item
  // character by character as 0xF1 0xF2 0xC1 0xF4.
  script({.result = -1, .detail = "12A4", .status = "30"});
  ASSERT_EQ(open({&file}), 0);
  EXPECT_EQ(file.detail_code(), "\xF1\xF2\xC1\xF4");
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].psfile_value, "EBCDIC-TYPE") << "the EBCDIC destination type names the option";
  EXPECT_EQ(std::string(calls()[0].status.destination_type, 3), "PRT");
  EXPECT_EQ(calls()[0].psca.run_flags, PSCA_RUN_EBCDIC);

  script({.result = -1, .detail = "12z4", .status = "30"});
  // The same file can be opened again because the failed OPEN did not leave it open. One character
  // that cannot be converted replaces the whole code, not just its own position.
  ASSERT_EQ(open({&file}), 0);
  EXPECT_EQ(file.detail_code(), "\xF0\xF9\xF0\xF3") << "a character without an EBCDIC form gives 0903";

  // Every request starts with EBCDIC zeros in the item.
  std::memcpy(file.storage.detail_code, "ZZZZ", 4);
  // With the file marked open the request is refused early, yet the item holds zeros afterwards,
  // so it is reset before the state is checked.
  file.block()->state_flags = FCB_OPEN;
  ASSERT_EQ(open({&file}), 0);
  EXPECT_EQ(file.detail_code(), "\xF0\xF0\xF0\xF0");
}

// The debugger's hook as a test puts it in slot 25.
std::vector<PRESENTATION_DEBUG_EVENT> debug_events;
// The event holds only a pointer to the name, so the text is copied while the hook runs and does
// not depend on how long the driver keeps it.
std::vector<std::string> debug_names;
intptr_t record_debug_event(intptr_t record, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  auto* event = reinterpret_cast<PRESENTATION_DEBUG_EVENT*>(record);
  debug_events.push_back(*event);
  debug_names.emplace_back(event->file_name);
  return 0;
}

TEST_F(SpoolOpenTest, DebuggerTakesAFileWithoutDestination) {
  debug_events.clear();
  debug_names.clear();
  pcb_->vector.QTR7LKTC = record_debug_event;
  qtrdbgfg = 1;
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 3);
  // Result -2 with error code 21 is the answer for a file without a destination. With the
  // debugger's hook in place it becomes an event instead of a report.
  script({.result = -2, .error_code = 21});
  ASSERT_EQ(open({&file}), 0);
  EXPECT_TRUE(reports().empty());
  EXPECT_TRUE(file.block()->state_flags & FCB_OPEN) << "the OPEN counts as done";
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].psca.window_id, -1);
  ASSERT_EQ(debug_events.size(), 1u);
  EXPECT_EQ(debug_events[0].kind, PRESENTATION_DEBUG_EVENT_KIND);
  EXPECT_EQ(debug_events[0].operation, 0);
  // The event counts modes differently from the control block: open mode 3 is reported as 2, and
  // the CLOSE event below carries 0.
  EXPECT_EQ(debug_events[0].open_mode, 2) << "OUTPUT";
  EXPECT_EQ(debug_names[0], "PSFILE");

  script({.result = -2, .error_code = 21});
  ASSERT_EQ(close({&file}), 0);
  ASSERT_EQ(debug_events.size(), 2u);
  EXPECT_EQ(debug_events[1].operation, 1);
  EXPECT_EQ(debug_events[1].open_mode, 0);
  EXPECT_EQ(file.block()->work_area, nullptr) << "released after the event";
  EXPECT_TRUE(reports().empty());

  // A UTF-8 program gets no event: error 21 ends the run with message 363
  // naming the file. (The core's own notices go to the hook too, and with
  // a debugger attached the message is shown to it alone: the child ends
  // the debugging, so that the message reaches the standard error.)
  pcb_->vector.QTR7LKTC = nullptr;
  area_.code_set = CODE_SET_UNICODE;
  SpoolFile unicode(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "UNIFILE", 3);
  script({.result = -2, .error_code = 21});
  // The statement runs in a forked child that inherits the scripted answer. Clearing qtrdbgfg
  // there leaves the parent's flag set until TearDown.
  EXPECT_EXIT(
      {
        qtrdbgfg = 0;
        open({&unicode});
      },
      testing::ExitedWithCode(255), "QTR0363I-U .* FILE=UNIFILE ");
}

TEST_F(SpoolOpenTest, ErrorCodesOpenInterpretsItself) {
  struct Case {
    uint8_t code;
    uint32_t system_error;
    int16_t result;
    const char* detail;
    const char* extra;
  } cases[] = {
      {16, 0, 131, "CSET      ", ""},
      {18, 0, 132, "WIN-CLASS ", ""},
      {18, 1460, 132, "          ", "WIN-CLASS:CODE=0x5B4"},
      {19, 0, 133, "CRT-WINDOW", ""},
      {19, 5, 133, "          ", "CRT-WINDOW:CODE=0x5"},
      {200, 0, 126, "FCB       ", ""},
  };
  // Without a system error the name fills the detail field. With one the detail is blank and the
  // extra text carries the name and the error in hexadecimal, as 1460 gives 0x5B4.
  for (const Case& k : cases) {
    reports().clear();
    SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 1);
    script({.result = -2, .error_code = k.code, .system_error = k.system_error});
    ASSERT_EQ(open({&file}), 0);
    // The cast makes the code print as a number; an 8-bit value would be streamed as a character.
    ASSERT_EQ(reports().size(), 1u) << int(k.code);
    EXPECT_EQ(reports()[0].result, k.result) << int(k.code);
    EXPECT_EQ(reports()[0].detail, k.detail) << int(k.code);
    EXPECT_EQ(reports()[0].extra, k.extra) << int(k.code);
    EXPECT_EQ(file.block()->work_area, nullptr);
    EXPECT_EQ(file.block()->extra_text, nullptr) << "the extra detail does not outlive its report";
  }
}

TEST_F(SpoolOpenTest, SuccessfulOpenKeepsTheFontTable) {
  ScopedEnv table("@ZEV_PrintFontTable", "/opt/fonts/table.ini");
  SpoolFile named(FILE_ORGANIZATION_PRESENTATION_2, ASSIGN_LITERAL, "P", 3);
  SpoolFile process(FILE_ORGANIZATION_PRESENTATION_2, ASSIGN_LITERAL, "P", 3);
  SpoolFile none(FILE_ORGANIZATION_PRESENTATION_2, ASSIGN_LITERAL, "P", 3);
  // The three answers are used up in the order of the files in the request: a table named by the
  // destination, styles alone, and no font flags. Only the styles case falls back on the
  // process-wide option.
  script({.font_flags = PSCA_FONT_TABLE, .font_table_name = "FONTS2"});
  script({.font_flags = PSCA_FONT_STYLES});
  script({});
  ASSERT_EQ(open({&named, &process, &none}), 0);
  EXPECT_STREQ(named.work()->font_table_name, "FONTS2");
  EXPECT_STREQ(process.work()->font_table_name, "/opt/fonts/table.ini");
  EXPECT_EQ(none.work()->font_table_name, nullptr);
  EXPECT_EQ(process.work()->font_flags, PSCA_FONT_STYLES);
}

TEST_F(SpoolOpenTest, MissingDispatcherFailsEveryLaterOpen) {
  {
    ScopedEnv absent("COBPLAT_PRESENTATION_DISPATCHER", "nosuchdispatcher");
    // The second round shows that the first failure leaves nothing behind that a later OPEN could
    // mistake for a loaded dispatcher: the process area exists, but its module stays null.
    for (int round = 0; round < 2; ++round) {
      reports().clear();
      SpoolFile first(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 1);
      SpoolFile second(FILE_ORGANIZATION_PRESENTATION_2, ASSIGN_LITERAL, "Y", 3);
      ASSERT_EQ(open({&first, &second}), 0);
      ASSERT_EQ(reports().size(), 2u);
      for (const auto& report : reports()) {
        EXPECT_EQ(report.result, 103);
        EXPECT_EQ(report.detail, "LOAD-ZWD  ");
      }
      EXPECT_NE(pcb_->presentation_area, nullptr) << "the process area stays";
      EXPECT_EQ(spooldriver::process_area(pcb_)->view.module, nullptr);
    }
  }
  // A library without the five entries is no dispatcher either.
  {
    // This library loads but does not offer the entries, and the report is the same as for a
    // library that cannot be found.
    ScopedEnv other("COBPLAT_PRESENTATION_DISPATCHER", "spoolprintlib");
    reports().clear();
    SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 1);
    ASSERT_EQ(open({&file}), 0);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].detail, "LOAD-ZWD  ");
  }
  reports().clear();
  // Both overriding settings have ended with their blocks, so the fixture's recording dispatcher
  // is named again and this OPEN completes the set-up, as the three flags below show.
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 1);
  ASSERT_EQ(open({&file}), 0) << "bound once the library is there";
  EXPECT_TRUE(reports().empty());
  EXPECT_EQ(rcb_->presentation_flags, RCB_PRESENTATION_AREA | RCB_PRESENTATION_MUTEXES | RCB_PRESENTATION_DISPATCHER);
}

}  // namespace
