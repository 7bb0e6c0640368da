// The form set-up of GDI print files: what a print control record sets in
// the printer settings (copies, paper, orientation, scale, sides) and in the
// page model (origin, binding shift, lines per inch, top skip, FCB), on the
// test printers.
#include "print/files/gdi/printer_setup/paper_codes.h"
#include "print/files/gdi/form_setup/tests/form_setup_fixture.h"

namespace {

using namespace gdi_testing;
using testing_support::ScopedEnv;

// One record and the settings it must leave: orientation 1 is portrait and 2 landscape, scale is a
// percentage, and sides is 1 for one-sided, 2 for turning on the long edge, 3 for the short edge.
struct SettingsCase {
  const char* what;
  const char* printer;
  std::string record;
  int32_t copies, paper, orientation, scale, sides;
};

TEST_F(FormSetupTest, CopiesPaperOrientationScaleAndSidesFollowTheRecord) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  // The printers' own paper, orientation and sides where the record sets none.
  const int32_t own = printfiles::paper_code_of(IppPrinters::get().defaults("Alpha").media);
  // Asking for both sides cuts the copies to one where the printer can do it: C-NO 003 with side B
  // gives 1 copy on Beta, but 3 copies on one-sided Alpha. BIND picks the edge in the same way for
  // both orientations here: LLUU or RLUU gives 2, UULL gives 3.
  const std::vector<SettingsCase> cases = {
      {"C-NO 000 is one copy", "Alpha", basic({{kCno, "000"}}), 1, own, 1, 100, 1},
      {"C-NO 003", "Alpha", basic({{kCno, "003"}}), 3, own, 1, 100, 1},
      {"letter, landscape", "Alpha", extended({{kPfrmSize, "L LTR"}}), 1, 1, 2, 100, 1},
      {"A4 reduced", "Alpha", extended({{kPfrmSize, "PZA4 "}}), 1, 9, 1, 80, 1},
      {"B5 landscape reduced", "Alpha", extended({{kPfrmSize, "LZB5 "}}), 1, 13, 2, 80, 1},
      {"both sides on a one-sided printer", "Alpha", extended({{kCno, "003"}, {kSide, "B"}}), 3, own, 1, 100, 1},
      {"both sides make one copy", "Beta", extended({{kCno, "003"}, {kPfrmSize, "P A4 "}, {kSide, "B"}}), 1, 9, 1,
       100, 2},
      {"portrait bound left", "Beta", extended({{kPfrmSize, "P A4 "}, {kSide, "B"}, {kBind, "RLUU"}}), 1, 9, 1, 100, 2},
      {"portrait bound at the top", "Beta", extended({{kPfrmSize, "P A4 "}, {kSide, "B"}, {kBind, "UULL"}}), 1, 9, 1,
       100, 3},
      {"landscape bound at the top", "Beta", extended({{kPfrmSize, "L A4 "}, {kSide, "B"}, {kBind, "LLUU"}}), 1, 9,
       2, 100, 2},
      {"landscape bound left", "Beta", extended({{kPfrmSize, "L A4 "}, {kSide, "B"}, {kBind, "UULL"}}), 1, 9, 2,
       100, 3},
      {"short edge asked", "Beta", extended({{kSide, "H"}}), 1, own, 1, 100, 3},
      {"long edge asked", "Beta", extended({{kSide, "V"}}), 1, own, 1, 100, 2},
      {"one side on a two-sided printer", "Beta", extended({{kSide, "F"}}), 1, own, 1, 100, 1},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.what);
    PrintFile file(ASSIGN_LITERAL, std::string("PRTNAME:") + c.printer);
    ASSERT_TRUE(open_on(file));
    // Calling the form set-up directly shows its answer, which a WRITE would turn into a status
    // report or the end of the run.
    ASSERT_EQ(form(file, c.record), 0);
    const printfiles::PrinterSettings& s = settings(file);
    EXPECT_EQ(s.copies, c.copies);
    EXPECT_EQ(s.paper_size, c.paper);
    EXPECT_EQ(s.orientation, c.orientation);
    EXPECT_EQ(s.scale, c.scale);
    EXPECT_EQ(s.sides, c.sides);
    EXPECT_EQ(close({&file}), 0);
  }
}

// The option's name ends in the record's size code without its trailing blanks, so "XYZ" is looked
// up as @PRN_FormName_XYZ and "A3 " as @PRN_FormName_A3.
TEST_F(FormSetupTest, APaperNamedByItsOptionMustBeOneOfThePrintersPapersExactly) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
  ASSERT_TRUE(open_on(file));
  // The printers list envelopes in their by-pass tray, A4, letter and legal.
  struct Named {
    const char* value;
    int32_t code;
    const char* media;
  };
  // A value may name a paper together with its tray; the settings then keep the bare paper name as
  // the media, without "_by-pass-tray".
  for (const Named& n : {Named{"na_legal_8.5x14in", 5, "na_legal_8.5x14in"},
                         Named{"iso_dl_110x220mm_by-pass-tray", 27, "iso_dl_110x220mm"}}) {
    SCOPED_TRACE(n.value);
    ScopedEnv named("@PRN_FormName_XYZ", n.value);
    ASSERT_EQ(form(file, extended({{kPfrmSize, "P XYZ"}})), 0);
    EXPECT_EQ(settings(file).paper_size, n.code);
    EXPECT_STREQ(settings(file).media, n.media);
  }
  // These miss the printer's list in three ways: a trailing blank, the wrong letter case, and a
  // paper that is not in the list. No trimming or case folding helps them, and the answer is field
  // 21, the size.
  for (const char* value : {"na_legal_8.5x14in ", "NA_LEGAL_8.5X14IN", "iso_a5_148x210mm"}) {
    SCOPED_TRACE(value);
    ScopedEnv named("@PRN_FormName_XYZ", value);
    EXPECT_EQ(form(file, extended({{kPfrmSize, "P XYZ"}})), 21);
  }
  EXPECT_EQ(form(file, extended({{kPfrmSize, "P XYZ"}})), 21) << "an unknown size without its option";
  {
    // A3 named by its option may be reduced: the pairing rule is skipped.
    ScopedEnv named("@PRN_FormName_A3", "iso_a4_210x297mm");
    EXPECT_EQ(form(file, extended({{kPfrmSize, "PZA3 "}})), 0);
    // The paper the option names wins over the size in the record: the record says A3, the
    // settings get 9, which is A4.
    EXPECT_EQ(settings(file).paper_size, 9);
  }
  // With the option gone the pairing rule holds again, and the answer is field 20 rather than the
  // 21 of an unknown size.
  EXPECT_EQ(form(file, extended({{kPfrmSize, "PZA3 "}})), 20);
  EXPECT_EQ(close({&file}), 0);
}

// Origin and shift are in device units. The shift is stored even when no page uses it;
// shifted_pages holds the side bits that say which pages do.
struct AreaCase {
  const char* what;
  const char* printer;
  std::string record;
  int32_t origin_x, origin_y, shift_x, shift_y;
  uint8_t shifted_pages;
  bool corner;
};

TEST_F(FormSetupTest, WidthAndOffsetsPlaceTheOriginAndTheBindingShift) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  // At 600 dots per inch 100/1440 inch is 41 device units, 50/1440 inch 20.
  const std::string bound_left = "P A4 ";
  // Distances are cut to whole units before they are added: WDTH 0100 with O1 0050 gives 41 + 20 =
  // 61, where the sum cut once would give 62. With RLUU on both sides the origin includes the
  // width and the flagged odd pages take it off again, 41 - 41 = 0; one-sided, the origin itself
  // is 0 and no page is flagged. The last case fills WDTH and all the offsets with 9999, which
  // counts as no values given.
  const std::vector<AreaCase> cases = {
      {"WDTH and O1", "Alpha", extended({{kPfrmSize, bound_left}, {kWdth, "0100"}, {kOfst, "00500000"}}), 61, 0, 41,
       0, 0, true},
      {"odd pages bound right", "Beta",
       extended({{kPfrmSize, bound_left}, {kSide, "B"}, {kBind, "RLUU"}, {kWdth, "0100"}, {kOfst, "00000000"}}), 41,
       0, 41, 0, PAGE_SHIFT_ODD, true},
      {"the same one-sided", "Beta",
       extended({{kPfrmSize, bound_left}, {kSide, "F"}, {kBind, "RLUU"}, {kWdth, "0100"}, {kOfst, "00000000"}}), 0,
       0, 41, 0, 0, true},
      {"even pages bound right", "Beta",
       extended({{kPfrmSize, bound_left}, {kSide, "B"}, {kBind, "LRUU"}, {kWdth, "0100"}, {kOfst, "00000000"}}), 41,
       0, 41, 0, PAGE_SHIFT_EVEN, true},
      {"landscape bound at the top, second pair", "Beta",
       extended({{kPfrmSize, "L A4 "}, {kSide, "B"}, {kBind, "LLUD"}, {kWdth, "0100"}, {kOfst + 8, "00500050"}}), 20,
       61, 0, 41, PAGE_SHIFT_EVEN, true},
      {"all 9999", "Alpha", extended({{kWdth, "99999999999999999999"}}), 0, 0, 0, 0, 0, false},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(c.what);
    PrintFile file(ASSIGN_LITERAL, std::string("PRTNAME:") + c.printer);
    ASSERT_TRUE(open_on(file));
    // The expected figures hold at 600 dots per inch only, so the resolution is set just before
    // the record is applied.
    ASSERT_EQ(form_at_600(file, c.record), 0);
    printfiles::GdiFileState* s = state(file);
    EXPECT_EQ(s->origin_x, c.origin_x);
    EXPECT_EQ(s->origin_y, c.origin_y);
    EXPECT_EQ(s->binding_shift_x, c.shift_x);
    EXPECT_EQ(s->binding_shift_y, c.shift_y);
    EXPECT_EQ(s->page_state->page_side_flags & (PAGE_SHIFT_ODD | PAGE_SHIFT_EVEN), c.shifted_pages);
    EXPECT_EQ((s->write_flags & WRITE_ORIGIN_AT_CORNER) != 0, c.corner);
    EXPECT_EQ(close({&file}), 0);
  }
}

TEST_F(FormSetupTest, EightLinesPerInchAndTheTopSkipLastUntilARecordChangesThem) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  ScopedEnv model("@ZEV_PrintTextPosition", "TYPE1");
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
  ASSERT_TRUE(open_on(file));
  auto eight = [&] { return (state(file)->write_flags & WRITE_EIGHT_LPI) != 0; };
  // The P after the orientation letter asks for eight lines per inch.
  ASSERT_EQ(form(file, extended({{kPfrmSize, "LPA4 "}})), 0);
  EXPECT_TRUE(eight());
  ASSERT_EQ(form(file, basic({})), 0);
  EXPECT_TRUE(eight()) << "a basic record keeps the lines per inch";
  ASSERT_EQ(form(file, extended({})), 0);
  EXPECT_FALSE(eight());
  // Two lines of 1/6 inch at 600 dots per inch off an 11-inch page.
  ASSERT_EQ(form_at_600(file, extended({{kPfrmSize, "L B4 "}, {kPrta, "L"}})), 0);
  EXPECT_TRUE(state(file)->write_flags & WRITE_TOP_SKIP);
  EXPECT_EQ(state(file)->page_length, 6600u - 200u);
  // PRTA is L here too, but the size is A4 and not B4, so there is no top skip; the flag left by
  // the record before must go and the 200 units come back.
  ASSERT_EQ(form_at_600(file, extended({{kPfrmSize, "L A4 "}, {kPrta, "L"}})), 0);
  EXPECT_FALSE(state(file)->write_flags & WRITE_TOP_SKIP);
  EXPECT_EQ(state(file)->page_length, 6600u);
  EXPECT_EQ(close({&file}), 0);
}

// The state remembers the name of the last FCB read for a record, and a record with the same name
// reuses the page model. A failed read must clear that name, or the next record would take the
// failed FCB as loaded.
TEST_F(FormSetupTest, AnFcbIsReadOnceWhileRecordsNameItAndAgainAfterItFailed) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
  ASSERT_TRUE(open_on(file));
  const std::string names_fcb = basic({{kFcb, "SIX "}});
  {
    ScopedEnv fcb("FCBSIX", "SIZE(60) CH1(6)");
    ASSERT_EQ(form_at_600(file, names_fcb), 0);
  }
  // SIZE counts tenths of an inch: 60 is 6 inches, 6 * 600 = 3600 units.
  EXPECT_EQ(state(file)->page_length, 3600u);
  EXPECT_EQ(std::string(state(file)->record_fcb_name, 4), "SIX ");
  {
    // Named again, the FCB is not read: a damaged text goes unnoticed.
    ScopedEnv fcb("FCBSIX", "SIZE(");
    EXPECT_EQ(form(file, names_fcb), 0);
  }
  EXPECT_EQ(form(file, basic({{kFcb, "NONE"}})), 96) << "option not set";
  // Four zero bytes differ from the four blanks of a record without an FCB as well as from "SIX ",
  // so whichever comes next is worked out afresh.
  EXPECT_EQ(std::string(state(file)->record_fcb_name, 4), std::string(4, '\0'));
  {
    ScopedEnv fcb("FCBSIX", "SIZE(");
    // The same damaged text passed a moment ago, while the name was still remembered; the 96 shows
    // that it is now read.
    EXPECT_EQ(form(file, names_fcb), 96) << "read again after the failure";
  }
  ASSERT_EQ(form_at_600(file, basic({})), 0);
  EXPECT_EQ(std::string(state(file)->record_fcb_name, 4), "    ");
  EXPECT_EQ(state(file)->page_length, 6600u) << "no FCB: 11 inches";
  EXPECT_FALSE(state(file)->write_flags & WRITE_FCB_LOADED);
  EXPECT_EQ(close({&file}), 0);
}

TEST_F(FormSetupTest, AnOverlayListKeepsTheSettingsAndAnInformationRecordStartsFromThePrinters) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Beta");
  ASSERT_TRUE(open_on(file));
  ASSERT_EQ(form(file, extended({{kPfrmSize, "L A5 "}, {kSide, "B"}})), 0);
  // The blank overlay name keeps overlay printing out of this test; what counts is that paper,
  // orientation and sides outlast the restart.
  ASSERT_EQ(form(file, control_samples::overlay_list("    ")), 0);
  EXPECT_EQ(settings(file).paper_size, 11);
  EXPECT_EQ(settings(file).orientation, 2);
  // No BIND is patched in, so the sample's own binding applies: it gives 3 in landscape, where the
  // portrait A4 case in the settings test gives 2.
  EXPECT_EQ(settings(file).sides, 3);
  // A basic record names no paper, so the A5 landscape settings must not leak through from the
  // earlier record.
  ASSERT_EQ(form(file, basic({})), 0);
  EXPECT_EQ(std::string(settings(file).media), IppPrinters::get().defaults("Beta").media);
  EXPECT_EQ(settings(file).orientation, state(file)->devmode_current->orientation);
  EXPECT_EQ(settings(file).sides, state(file)->devmode_current->sides);
  EXPECT_EQ(close({&file}), 0);
}

// The I/O-error service of a child process: the report on standard error.
int32_t print_report(PROGRAM_CONTROL_AREA*, int32_t, void* block) {
  auto* file = static_cast<FileControlBlock*>(block);
  // The detail field is printed with a limit of ten characters, its blanks included, which is why
  // the expected patterns are padded. Standard error is the stream the exit test matches.
  std::fprintf(stderr, "result %d detail [%.10s]\n", file->result_code, file->detail_text);
  // 3 asks the run to continue; a field in error ends it all the same.
  return 3;
}

TEST_F(FormSetupTest, AFieldInErrorEndsTheRunWithResult102AndTheFieldsName) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  struct FieldCase {
    std::string record;
    const char* report;
  };
  // The causes are a size whose option is not set, 9999 in the last offset alone, though it is
  // accepted when WDTH and all offsets have it, and a DOC-INFO whose document name option is not
  // set.
  const std::vector<FieldCase> cases = {
      {extended({{kPfrmSize, "P XYZ"}}), "result 102 detail \\[SIZE      \\]"},
      {extended({{kOfst + 12, "9999"}}), "result 102 detail \\[OFST      \\]"},
      {extended({{kDocInfo, "PAY "}}), "result 102 detail \\[DOC-INFO  \\]"},
  };
  for (const FieldCase& c : cases) {
    PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
    ASSERT_TRUE(open_on(file));
    // The statement runs in a child process, so the replaced service and the ended run leave this
    // process untouched and its file can still be closed. If the WRITE returned, exit code 0 would
    // fail the case.
    EXPECT_EXIT(
        {
          pcb_->vector.QTR5IOER = print_report;
          write(file, c.record, kControl);
          std::exit(0);
        },
        ::testing::ExitedWithCode(255), c.report);
    EXPECT_EQ(close({&file}), 0);
  }
}

}  // namespace

namespace {

TEST_F(FormSetupTest, AReducedPageFormPrintsAtFourFifths) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
  ASSERT_TRUE(open_on(file));
  write(file, extended({{kPfrmSize, "P A4 "}}), kControl);
  write(file, "FULL-SIZE", kAfter | kLines, 10);
  write(file, extended({{kPfrmSize, "PZA4 "}}), kControl);
  write(file, "REDUCED", kAfter | kLines, 10);
  EXPECT_EQ(close({&file}), 0);
  // The two records make two documents; keying the words by their text makes the order of the
  // spool files irrelevant.
  std::map<std::string, PdfWord> lines;
  for (const std::string& pdf : spooled()) {
    for (const PdfWord& w : pdf_words(pdf)) lines[w.text] = w;
    // The reduction shrinks what is printed and leaves the paper alone: 210 mm is about 595.3
    // points in both documents.
    EXPECT_NEAR(pdf_page_size(pdf).first, 21000 * 72.0 / 2540, 1.0) << "the same A4 sheet";
  }
  ASSERT_EQ(lines.size(), 2u);
  const PdfWord& full = lines["FULL-SIZE"];
  const PdfWord& reduced = lines["REDUCED"];
  EXPECT_NEAR((reduced.y_max - reduced.y_min) / (full.y_max - full.y_min), 0.8, 0.02);
  // Both count from the printable area, the sheet's quarter-inch top margin down.
  EXPECT_NEAR((reduced.y_max - 18) / (full.y_max - 18), 0.8, 0.02) << "ten lines down, at four fifths";
}

}  // namespace
