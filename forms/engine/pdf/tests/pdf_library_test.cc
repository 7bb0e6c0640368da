// The PDF device's binding: the output description and what each version
// of the library adds to it, the serialised calls, the statuses of library
// failures, the extended start, the scales of a page, and the font table.
#include <cstring>

#include "forms/engine/pdf/pdf_fonts.h"
#include "forms/engine/pdf/tests/pdf_fixture.h"

namespace {

using namespace engine_testing;
using formengine::StreamOutput;

// With nothing but the recording line in the start file, the library reports its default version,
// so the values here are the device's base description plus every bit a version can add.
TEST_F(PdfSession, SelectionDescribesTheDevice) {
  env();
  ASSERT_NE(open_pdf(), -1) << status();
  const StreamOutput& out = block(handle_)->prinf->stream_output;
  EXPECT_EQ(out.lead[0], 1);
  EXPECT_EQ(out.lead[1], 5);
  // 0x0300 is the part that versions from 5020 on add; 0x0017 is there without it.
  EXPECT_EQ(out.caps1, 0x0017 | 0x0300);
  EXPECT_EQ(out.caps2, 0xFFFFFFFFu);
  EXPECT_EQ(out.options[0], 7);
  EXPECT_EQ(out.options[1], 16);
  EXPECT_EQ(out.options[2], 32);
  EXPECT_EQ(out.caps6, 0x671F);
  EXPECT_EQ(out.caps7, 0x0069);
  EXPECT_EQ(out.last_option, 1);
  EXPECT_EQ(block(handle_)->prinf->x_resolution, 72);
  // Version 10,010 by default: every threshold reached.
  EXPECT_EQ(out.caps5, 0x071F | 0x0800);
  // 0x0080 comes with version 5020 and 0x1000 with 6010, the same version from which calls are no
  // longer serialised.
  EXPECT_EQ(out.caps3, 0x0080 | 0x1000);
  // The base bit 0x01, then 0x06 from version 6010 and 0x08 from 7010.
  EXPECT_EQ(out.image_kind, 0x01 | 0x06 | 0x08);
  // One bit per threshold: 0x04 from 6020, 0x10 from 7010, 0x40 from 8010 and 0x80 from 9010.
  EXPECT_EQ(out.caps1_option, 0x04 | 0x10 | 0x40 | 0x80);
  EXPECT_EQ(out.after_last, 0x01);
}

// Needs no session: the function works on a bare description and a version number. The versions
// sit on both sides of a threshold where an off-by-one would show (5019 and 5020, 6009 and 6010,
// 10009 and 10010), and 0 stands below them all.
TEST(PdfVersion, ThresholdsAddCapabilities) {
  struct Case {
    uint32_t version;
    uint16_t caps3;
    uint8_t image_kind;
    uint8_t option;
    uint8_t after_last;
    bool serialised;
  };
  const Case cases[] = {
      {0, 0, 1, 0, 0, true},          {5019, 0, 1, 0, 0, true},        {5020, 0x80, 1, 0, 0, true},
      {6009, 0x80, 1, 0, 0, true},    {6010, 0x1080, 7, 0, 0, false},  {6020, 0x1080, 7, 0x04, 0, false},
      {7010, 0x1080, 15, 0x14, 0, false}, {8010, 0x1080, 15, 0x54, 0, false}, {9010, 0x1080, 15, 0xD4, 0, false},
      {10009, 0x1080, 15, 0xD4, 0, false}, {10010, 0x1080, 15, 0xD4, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    StreamOutput out{};
    // Bits are added to what is already set, so the expected 7 is this 1 with 0x06, and 15 is that
    // with 0x08.
    out.image_kind = 1;
    EXPECT_EQ(formengine::zqpdf_version_caps(out, c.version), c.serialised);
    EXPECT_EQ(out.caps3, c.caps3);
    EXPECT_EQ(out.image_kind, c.image_kind);
    EXPECT_EQ(out.caps1_option, c.option);
    EXPECT_EQ(out.after_last, c.after_last);
    EXPECT_EQ(out.caps1, c.version >= 5020 ? 0x0300 : 0);
  }
}

// The versions the library reports, and a library without the version
// entry, which keeps the description and serialises every call.
TEST_F(PdfSession, ReportedVersionsDecideTheLocks) {
  for (const char* version : {"6009", "6010"}) {
    SCOPED_TRACE(version);
    // Must be written before the session opens, since the version reported at opening decides both
    // the capability bit and the lock routines.
    env(std::string("version=") + version + "\n");
    ASSERT_NE(open_pdf(), -1) << status();
    const bool parallel = std::string(version) == "6010";
    EXPECT_EQ((block(handle_)->prinf->stream_output.caps3 & 0x1000) != 0, parallel);
    formengine::PdfDevtbl* pdf = device();
    EXPECT_EQ(pdf->lock == pdf->unlock, parallel) << "both routines are the empty one from 6010 on";
    // Also sets the handle back to -1, so the next round opens afresh and TearDown does not close
    // a session twice.
    close_pdf();
  }
  env();
  ASSERT_NE(open_pdf(), -1) << status();
  formengine::PdfDevtbl* pdf = device();
  // Opening has already added the version's bits, so the description is prepared again and copied
  // by value; the comparison below then shows that applying an absent version changes nothing.
  formengine::zqpdf_prepare(nullptr, ditbl());
  const StreamOutput prepared = block(handle_)->prinf->stream_output;
  pdf->entries[formengine::kPdfVersion] = nullptr;
  EXPECT_EQ(formengine::zqpdf_apply_version(ditbl(), pdf), 0u);
  EXPECT_EQ(std::memcmp(&prepared, &block(handle_)->prinf->stream_output, sizeof prepared), 0);
  // This session opened at the default version, where both pointers were the same empty routine;
  // differing now, they show that the missing version entry brought the real locks back.
  EXPECT_NE(pdf->lock, pdf->unlock);
}

TEST(PdfFailure, LibraryResultsGiveTheirStatuses) {
  struct Case {
    int32_t result;
    uint32_t code;
  };
  // -4 and -3 have statuses of their own, while -1 and -7 share 9M. The second half of the code is
  // the place passed in by the caller, whatever the result.
  const Case cases[] = {{-4, formengine::result_code("18", 0x0EB0)},
                        {-3, formengine::result_code("21", 0x0EB0)},
                        {-1, formengine::result_code("9M", 0x0EB0)},
                        {-7, formengine::result_code("9M", 0x0EB0)}};
  for (const Case& c : cases) {
    ZqErrCtx ctx{};
    EXPECT_EQ(formengine::pdf_call_failure(&ctx, c.result, 0x0EB0, __FILE__, __LINE__, "zqpdf_pgstr",
                                           formengine::kPdfBpag), -1);
    EXPECT_EQ(ctx.primary.code, c.code);
    // The library's result is kept unchanged beside the status, as unsigned: -4 reads 4294967292.
    EXPECT_EQ(ctx.primary.value, static_cast<uint32_t>(c.result));
  }
}

TEST_F(PdfSession, ExtendedStartNeedsTheNewerLibrary) {
  env("version=10010\n");
  ASSERT_NE(open_pdf(), -1) << status();
  // A context apart from the session's own, borrowing only its log, so the code checked at the end
  // comes from the calls made here.
  ZqErrCtx ctx{};
  ctx.log = block(handle_)->log;
  ditbl()->pdf.extended_start = 1;
  ASSERT_EQ(formengine::zqpdf_StartPdf(&ctx, ditbl(), device()), 0);
  // Code type 16 gives mode 4, code type 1 gives mode 1, and the rest give 0.
  const int mode = block(handle_)->code_type == 16 ? 4 : block(handle_)->code_type == 1 ? 1 : 0;
  EXPECT_EQ(recorded("initFL").back(), "initFL mode=" + std::to_string(mode) + " start=" + dir_.file("stream.env"));
  // Clears only 0x80, the bit version 9010 brings. The library itself is unchanged, so the refusal
  // that follows rests on the capability bit and not on the version.
  block(handle_)->prinf->stream_output.caps1_option &= 0x7F;
  EXPECT_EQ(formengine::zqpdf_StartPdf(&ctx, ditbl(), device()), -1);
  EXPECT_EQ(ctx.primary.code, formengine::result_code("13", 0x0E10));
}

// Page scales by the form's adjustment, on an A4 portrait page unless said.
TEST(PdfPageScale, AdjustmentsGiveTheScales) {
  struct Case {
    const char* what;
    uint8_t format;
    uint16_t paper;
    uint8_t flags, kind, percent, fit, unequal;
    uint32_t fit_w, fit_h, form_w, form_h;
    double x, y;
  };
  // Sides are in hundredths of a point, with 2834 taken off each before dividing. The nominal 70
  // percent thus becomes about 0.6969 across and 0.7000 down. The quotients are left unrounded
  // because the comparison allows only a few units in the last place.
  const double a4_to_a3_w = (59527.0 - 2834) / (84188 - 2834), a4_to_a3_h = (84188.0 - 2834) / (119055 - 2834);
  const double a4_to_b4_w = (59527.0 - 2834) / (72850 - 2834), a4_to_b4_h = (84188.0 - 2834) / (103181 - 2834);
  const double a4l_to_a3l_w = (84188.0 - 2834) / (119055 - 2834);
  // A percentage counts only with its flag set: the first case gives 70 and stays at 1. On paper
  // 4, 70 and 80 become ratios to a larger sheet; on paper 3, 80 is simply 0.8. Fitting to the
  // page divides 56693 and 81354 by 113386, giving 0.5 and about 0.7175; the smaller serves both
  // axes unless unequal scaling is on. A fit target is used without the 2834 deduction: 30000 /
  // 60000 is 0.5, less than 40000 / 60000.
  const Case cases[] = {
      {"no adjustment", 1, 4, 0, 0, 70, 0, 0, 0, 0, 0, 0, 1, 1},
      {"line printer", 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.83, 0.715},
      {"percent 80", 1, 3, 4, 0, 80, 0, 0, 0, 0, 0, 0, 0.8, 0.8},
      {"percent 100", 1, 3, 4, 0, 100, 0, 0, 0, 0, 0, 0, 1, 1},
      {"A4 at 70: A3", 1, 4, 4, 0, 70, 0, 0, 0, 0, 0, 0, a4_to_a3_w, a4_to_a3_h},
      {"A4 at 80: B4", 1, 4, 4, 0, 80, 0, 0, 0, 0, 0, 0, a4_to_b4_w, a4_to_b4_h},
      {"A4 landscape at 70", 2, 4, 4, 0, 70, 0, 0, 0, 0, 0, 0, a4l_to_a3l_w, (59527.0 - 2834) / (84188 - 2834)},
      {"fit percent", 1, 4, 4, 1, 50, 0, 0, 0, 0, 0, 0, 0.5, 0.5},
      {"fit page", 1, 4, 4, 2, 0, 0, 0, 0, 0, 113386, 113386, (59527.0 - 2834) / 113386, (59527.0 - 2834) / 113386},
      {"fit unequal", 1, 4, 4, 2, 0, 0, 1, 0, 0, 113386, 113386, (59527.0 - 2834) / 113386, (84188.0 - 2834) / 113386},
      {"fit target", 1, 4, 4, 1, 0, 1, 0, 30000, 40000, 60000, 60000, 0.5, 0.5},
      {"other fit kind", 1, 4, 4, 1, 0, 2, 0, 0, 0, 60000, 60000, 1, 1},
      {"other kind", 1, 4, 4, 3, 50, 0, 0, 0, 0, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto ditbl = std::make_unique<formengine::Ditbl>();
    ditbl->device.page.print_format = c.format;
    ditbl->device.page.paper_size = c.paper;
    ditbl->pdf = {};
    ditbl->pdf.adjust_flags = c.flags;
    ditbl->pdf.adjust_kind = c.kind;
    ditbl->pdf.adjust_percent = c.percent;
    ditbl->pdf.fit_kind = c.fit;
    ditbl->pdf.unequal_scaling = c.unequal;
    ditbl->pdf.fit_width = c.fit_w;
    ditbl->pdf.fit_height = c.fit_h;
    ditbl->pdf.form_width = c.form_w;
    ditbl->pdf.form_height = c.form_h;
    const formengine::PdfPageGeometry page = formengine::zqpdf_page_geometry(ditbl.get());
    EXPECT_DOUBLE_EQ(page.scale[0], c.x);
    EXPECT_DOUBLE_EQ(page.scale[1], c.y);
  }
}

TEST(PdfPageSize, FormSidesComeBeforeThePaperCode) {
  auto ditbl = std::make_unique<formengine::Ditbl>();
  ditbl->device.page.paper_size = 3;
  ditbl->device.page.print_format = 1;
  // The sides are taken as given and not sorted: in this format long_side becomes the width even
  // though it is the smaller number, and paper code 3 has no say.
  ditbl->pdf.long_side = 50000;
  ditbl->pdf.short_side = 70000;
  const formengine::PdfPageGeometry page = formengine::zqpdf_page_geometry(ditbl.get());
  EXPECT_EQ(page.width, 50000);
  EXPECT_EQ(page.height, 70000);
}

// The font table of the stand-in's default faces: five faces in four
// styles, the roles matched, OCRB in the second range.
TEST_F(PdfSession, FontTableHoldsEveryFaceInFourStyles) {
  env();
  ASSERT_NE(open_pdf(), -1) << status();
  const formengine::PdfDevtbl* pdf = device();
  // Each face takes four consecutive entries, so face f in style s is at 4 * f + s: entry 5 is
  // face 1 in style 1, and 16 is face 4 in style 0.
  ASSERT_EQ(pdf->font_count, 20u);
  EXPECT_STREQ(pdf->fonts[0].name, "KRN\x96\xBE\x92\xA9\x91\xCC");
  EXPECT_EQ(pdf->fonts[0].width_kind, 2);
  EXPECT_EQ(pdf->fonts[0].proportional, 0);
  EXPECT_EQ(pdf->fonts[5].style, 1);
  EXPECT_EQ(pdf->fonts[8 + 3].vertical, 1) << "@KRN明朝体 bold italic";
  const formengine::PdfFont& ocrb = pdf->fonts[16];
  EXPECT_EQ(ocrb.number, 10000);
  EXPECT_EQ(ocrb.height, 1050);
  EXPECT_EQ(ocrb.width_kind, 1);
  EXPECT_GT(ocrb.widths[0x41], 0);
  // Half-width codes of the first range take their range's width, full
  // width 1050 units (the IPA faces are fixed pitch, half-width 500 / 1000).
  EXPECT_EQ(pdf->fonts[0].widths[0x41], 525);
  EXPECT_EQ(pdf->fonts[0].default_width, 1050);
  // Several roles share a face, and none gets 4, the place of OCRB. The list needs an entry for
  // each role, as the loop reads one per role.
  const int32_t expected_faces[] = {0, 0, 1, 1, 2, 2, 3, 3, 3};
  for (int role = 0; role < formengine::kFaceRoles; ++role) EXPECT_EQ(pdf->faces[role], expected_faces[role]) << role;
}

TEST_F(PdfSession, FontTableWithoutSecondRangeOrKnownFaces) {
  // Face lines replace the default faces, which leaves two faces in four styles, or 8 entries,
  // with the second face starting at entry 4.
  env("face=Other,IPAMincho\nface=@Other,IPAGothic,vertical,alt:Another\n");
  ASSERT_NE(open_pdf(), -1) << status();
  const formengine::PdfDevtbl* pdf = device();
  ASSERT_EQ(pdf->font_count, 8u);
  EXPECT_STREQ(pdf->fonts[4].alt_name, "Another");
  // Neither name matches a known face, so each role falls back to 0 instead of being left without
  // one.
  for (int role = 0; role < formengine::kFaceRoles; ++role) EXPECT_EQ(pdf->faces[role], 0) << role;
}

}  // namespace
