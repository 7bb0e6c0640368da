// The print settings of a page by source, the settings taken at open by
// platform class and printer information, and the glyph scan.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "forms/engine/devices/tests/device_session.h"
#include "forms/engine/pages/page_control.h"
#include "forms/engine/pages/page_form.h"

namespace engine_testing {
namespace {

using namespace formengine;

// Each test fills fields of the session and of DITBL by hand, calls one settings routine directly
// and reads the result back through page(). The base fixture owns session_ and ditbl_, and start()
// sets them up again from lines of printer information, so a test changes state, options or device
// type after start() and before the call. Many tests run a table of cases over the same page
// settings, so a value that one case leaves behind is there for the next unless the loop presets
// it.
class PageSettingsTest : public DeviceSession {
 protected:
  void TearDown() override {
    // The session must stop pointing at record_, an array inside this fixture, before the base
    // class takes the session down.
    if (session_ != nullptr) session_->page_control = own_record_;
    DeviceSession::TearDown();
  }
  // A page control record of the test's own for this session.
  uint8_t* record() {
    // The session's own pointer is saved before it is replaced. Call this once per test: a second
    // call would save record_ itself and lose the pointer that TearDown puts back.
    own_record_ = session_->page_control;
    session_->page_control = record_;
    return record_;
  }
  PageSettings& page() { return ditbl_->device.page; }

  // Zeroed for each test. The tests write single bytes at fixed offsets: 12 for the format, 32 and
  // 33 for duplex, 36 and 37 for the orientation, and 60 to 67 for the overlay name.
  uint8_t record_[128] = {};
  uint8_t* own_record_ = nullptr;
};

TEST_F(PageSettingsTest, MergeFlagsBySource) {
  struct Case {
    uint32_t options;
    uint8_t print_mode;
    uint8_t no_form;
    uint8_t form;
    uint32_t form_flags;
    uint8_t overlay_switch;
    uint8_t table;
    uint8_t flags;
  };
  // Bit 0x80 is in every result and each source adds its own bits: 0x40 for a form, 0x20 for form
  // flag 0x1000, 0x10 for page control, 0x08 for the overlay switch. A form with flag 0x1000
  // therefore gives 0x80 + 0x40 + 0x20 = 0xE0. The last two rows show that user colours add 0x04
  // together with medium mode, and 0x03 when they come with a print table.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, 0, 0x80},
      {0, 0, 0, 1, 0, 0, 0, 0xC0},
      {0, 0, 0, 1, 0x1000, 0, 0, 0xE0},
      {0, 2, 0, 1, 0x2000, 0, 0, 0x80},   // print mode 2 takes nothing of the form
      {0, 0, 1, 1, 0, 0, 0, 0x80},        // nor does a page without a form
      {kOptionPageControl, 0, 0, 0, 0, 0, 0, 0x90},
      {0, 0, 0, 0, 0, 1, 0, 0x88},
      {kOptionMediumMode | kOptionUserColours, 0, 0, 0, 0, 0, 0, 0x84},
      {kOptionUserColours, 0, 0, 0, 0, 0, 1, 0x83},
  };
  for (const Case& c : cases) {
    session_->options = c.options;
    session_->print_mode = c.print_mode;
    session_->no_form = c.no_form;
    session_->pages.form.present = c.form;
    session_->pages.form.flags = c.form_flags;
    ditbl_->overlay_switch = c.overlay_switch;
    session_->pages.app_print_table = c.table;
    // Set again for every case, so that no case depends on what the merge before it left here.
    session_->page_started = 1;
    ASSERT_EQ(Zqccm_MergeCtl(&ctx_, session_, 0), 0);
    EXPECT_EQ(session_->pages.merge_flags, c.flags) << std::hex << c.options << " " << int(c.form);
  }
  // The last case leaves kOptionUserColours set, and it must not outlive the loop.
  session_->options = 0;
}

// The print code bytes of the current form's constants reach the page's
// settings through the merge control.
TEST_F(PageSettingsTest, TheCurrentFormsPrintCodeBytesGiveThePageSettings) {
  ditbl_->prinf->features |= kFeatureDuplex;
  struct Case {
    uint8_t form_duplex, stacker, paper_feed, paper_code, form_orientation, binding;
    uint16_t flags;
    uint8_t format, feed, unload;
    uint16_t paper, duplex, orientation;
    uint8_t merge;
  };
  // Each form byte is translated, not copied. Form orientation 0, 1 and 255 become print format 1,
  // 2 and 3, and feed 0x40, 0xE0 and 0xC0 become 2, 3 and 255. Paper code 0x15 passes through as
  // 21, while 0x07 becomes 33 and 0x24 becomes 255, the custom size. Binding 2 gives orientation
  // word 0x2323, and bindings 0 and 1 both give 0x4545. Stacker 0 counts as 1.
  const Case cases[] = {
      {0x80, 2, 0x40, 0x24, 1, 1, 0, 2, 2, 2, 255, 514, 0x4545, 0xC0},
      {0x40, 1, 0xE0, 0x15, 0, 2, 0, 1, 3, 1, 21, 513, 0x2323, 0xC0},
      {0x00, 0, 0xC0, 0x07, 255, 0, 0, 3, 255, 1, 33, 513, 0x4545, 0xC0},  // BSUP U: bound
      // Bits 12 and 13 leave the paper to the printer information.
      {0x80, 2, 0x40, 0x08, 1, 1, 0x3000, 1, 4, 1, 4, 256, 0x2323, 0xE0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.paper_code) << " " << c.flags);
    form_model::PMedConst constants{};
    form_model::PaletteEntry palette[form_model::kPaletteEntries] = {};
    palette[3] = {10, 20, 30, 0};
    constants.duplex = c.form_duplex;
    constants.stacker = c.stacker;
    constants.paper_feed = c.paper_feed;
    constants.paper_code = c.paper_code;
    constants.orientation = c.form_orientation;
    constants.binding = c.binding;
    constants.custom_width = 50000;
    constants.custom_height = 70000;
    constants.percentage = 80;
    constants.flags = c.flags;
    constants.form_kind = 0x80;
    constants.palette = palette;
    take_page_form(session_->pages.form, &constants);
    // The bit is there even in the cases whose constants.flags is 0, so it does not depend on that
    // word.
    EXPECT_EQ(session_->pages.form.flags & kFormPartitioned, kFormPartitioned);
    // Feed and paper size start at 4, a value that none of the 0xC0 cases expects for either, so a
    // setting the merge failed to take from the form would show.
    page() = PageSettings{};
    page().print_format = 1;
    page().paper_feed = 4;
    page().paper_size = 4;
    session_->page_started = 1;
    ASSERT_EQ(Zqccm_MergeCtl(&ctx_, session_, 0), 0);
    EXPECT_EQ(session_->pages.merge_flags, c.merge);
    // Merge flags 0xE0 mean that the form does not supply the paper, so for that case only the
    // flags and the colours are compared.
    if (c.merge == 0xC0) {   // the printer information's values are those of an empty file
      EXPECT_EQ(page().print_format, c.format);
      EXPECT_EQ(page().paper_feed, c.feed);
      EXPECT_EQ(page().unload, c.unload);
      EXPECT_EQ(page().paper_size, c.paper);
      EXPECT_EQ(page().duplex, c.duplex);
      EXPECT_EQ(page().orientation, c.orientation);
      EXPECT_EQ(page().reduction, 80);
    }
    // Size 255 has no fixed dimensions, so the page takes the form's custom width and height
    // unchanged.
    if (c.paper == 255) {
      EXPECT_EQ(page().page_width, 50000u);
      EXPECT_EQ(page().page_length, 70000u);
    }
    // The palette reaches the page in all the cases, also where the paper is left to the printer
    // information. Index 1 is the second component of {10, 20, 30, 0}.
    EXPECT_EQ(page().form_colours[3][1], 20);
  }
  // Null constants mean that the page has no form, and present drops back to 0.
  take_page_form(session_->pages.form, nullptr);
  EXPECT_EQ(session_->pages.form.present, 0);
}

TEST_F(PageSettingsTest, OrientationNibblesSetTheBindingAndLongEdgeSwitches) {
  uint8_t* r = record();
  struct Case {
    uint16_t word;
    uint16_t orientation;
    uint8_t binding;
    uint8_t long_edge;
  };
  // The order of the rows matters, because each one starts from the orientation the row before it
  // left, and a zero byte keeps its half: 0x5400 on 0x2323 gives 0x5423, then 0x0022 gives 0x5422.
  // The binding switch follows the high byte and long_edge the low byte. Going from 0x5423 to
  // 0x5422 turns only long_edge on, and going on to 0x4422 turns only the binding off.
  const Case cases[] = {
      {0x4545, 0x4545, 1, 1}, {0x2323, 0x2323, 0, 0}, {0x5400, 0x5423, 1, 0},
      {0x0022, 0x5422, 1, 1}, {0x4400, 0x4422, 0, 1}, {0x0055, 0x4455, 0, 0},
      {0x0000, 0x4455, 0, 0},  // zero settings keep the current ones
  };
  page().orientation = 0x2323;
  for (const Case& c : cases) {
    // The record holds the word low byte first, so 0x5400 is stored as 0x00 at offset 36 and 0x54
    // at 37.
    r[36] = static_cast<uint8_t>(c.word);
    r[37] = static_cast<uint8_t>(c.word >> 8);
    Zqccm_PgctlSettings(session_, ditbl_, kMergePageControl);
    EXPECT_EQ(page().orientation, c.orientation) << std::hex << c.word;
    EXPECT_EQ(page().binding_switch, c.binding) << std::hex << c.word;
    EXPECT_EQ(page().long_edge, c.long_edge) << std::hex << c.word;
  }
}

TEST_F(PageSettingsTest, PageControlRecordValues) {
  uint8_t* r = record();
  struct Case {
    uint8_t format_byte;
    uint16_t duplex;
    uint8_t format;
    uint8_t reduction;
    uint16_t duplex_value;
  };
  ditbl_->prinf->features = kFeatureDuplex;
  // Format bytes 4 and 5 are formats 1 and 2 at a reduction of 80; bytes 2 and 0x13 give formats 2
  // and 3 and leave the reduction alone. Duplex words 0x201 and 0x202 pass as 513 and 514, while
  // 0x205 (517) and 300 fall back to 513.
  const Case cases[] = {{2, 0x201, 2, 100, 513}, {4, 0x202, 1, 80, 514}, {5, 0x205, 2, 80, 513},
                        {0x13, 300, 3, 100, 513}};
  for (const Case& c : cases) {
    // Preset for each case, since the 80 of format byte 5 would otherwise still be there when byte
    // 0x13 expects 100.
    page().reduction = 100;
    page().duplex = 0;
    r[12] = c.format_byte;
    r[32] = static_cast<uint8_t>(c.duplex);
    r[33] = static_cast<uint8_t>(c.duplex >> 8);
    Zqccm_PgctlSettings(session_, ditbl_, kMergePageControl);
    EXPECT_EQ(page().print_format, c.format) << int(c.format_byte);
    EXPECT_EQ(page().reduction, c.reduction) << int(c.format_byte);
    EXPECT_EQ(page().duplex, c.duplex_value) << int(c.format_byte);
  }
  std::memset(r + 60, ' ', 8);
  // The name fills its eight characters with no terminator, which is why the check below builds
  // its string with an explicit length.
  std::memcpy(page().overlay_name, "KEEP    ", 8);
  Zqccm_PgctlSettings(session_, ditbl_, kMergePageControl);
  EXPECT_EQ(std::string(page().overlay_name, 4), "KEEP");   // a blank name is ignored
}

TEST_F(PageSettingsTest, SiaPagesWithoutARecordTakeTheDefaults) {
  uint8_t* r = record();
  ditbl_->prinf->device_type = kTypeSia;
  // With every byte at 0x33, the blanks found at offset 60 afterwards can only have been written
  // by the call. As page_control_given is 0, the routine puts defaults into the record instead of
  // using what it holds.
  std::memset(r, 0x33, 128);
  session_->pages.page_control_given = 0;
  page().paper_size = 4;
  ASSERT_EQ(Zqccm_ApplySettings(&ctx_, session_, ditbl_, kMergePageControl | kMergeForm), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r + 60), 8), "        ");
  EXPECT_EQ(page().print_side, 2);
  EXPECT_EQ(page().orientation & 0xFFFF, 0);
  EXPECT_EQ(page().paper_size, 4);   // 255 keeps the current value on the SIA device
  EXPECT_EQ(page().paper_feed, 15);
  ditbl_->device.origin[0][0] = 0;
  // Starts at 0 so that the -1 below can only come from the second call, which merges the printer
  // information alone.
  ditbl_->device.binding[0] = 0;
  ASSERT_EQ(Zqccm_ApplySettings(&ctx_, session_, ditbl_, kMergePrinterInfo), 0);
  EXPECT_EQ(ditbl_->device.binding[0], -1);
}

TEST_F(PageSettingsTest, FormSettings) {
  PageForm& form = session_->pages.form;
  form.present = 1;
  std::strcpy(form.font_name, "FORMFONT");
  struct Case {
    uint8_t orientation, feed, paper, duplex;
    uint8_t format, paper_feed;
    uint16_t size, duplex_value;
  };
  ditbl_->prinf->features = 0;
  // Duplex 64 and 128 give 513 and 514, and both 0 and 192 give 256. Feed 32, 64, 96, 192 and 224
  // become 1, 2, 6, 255 and 3. Paper 4 and 21 pass unchanged, 7 becomes 33, 8 becomes 128 and 0x20
  // becomes the custom size 255.
  const Case cases[] = {{0, 32, 4, 64, 1, 1, 4, 513},      {1, 64, 7, 128, 2, 2, 33, 514},
                        {255, 96, 8, 0, 3, 6, 128, 256},   {0, 192, 0x20, 192, 1, 255, 255, 256},
                        {0, 224, 21, 0, 1, 3, 21, 256}};
  for (const Case& c : cases) {
    form.orientation = c.orientation;
    form.feed = c.feed;
    form.paper = c.paper;
    form.duplex = c.duplex;
    form.paper_width = 7200;
    Zqccm_FormSettings(session_, ditbl_, kMergeForm);
    EXPECT_EQ(page().print_format, c.format) << int(c.feed);
    EXPECT_EQ(page().paper_feed, c.paper_feed) << int(c.feed);
    EXPECT_EQ(page().paper_size, c.size) << int(c.feed);
    EXPECT_EQ(page().duplex, c.duplex_value) << int(c.feed);
  }
  EXPECT_EQ(page().page_width, 7200u);
  EXPECT_STREQ(page().ank_font, "FORMFONT");
  // No case above yields 9, and the form still holds feed 224, which would give 3. A 9 after the
  // call proves that kMergeFormLeavesPaper held the form's feed back.
  page().paper_feed = 9;
  Zqccm_FormSettings(session_, ditbl_, kMergeForm | kMergeFormLeavesPaper);
  EXPECT_EQ(page().paper_feed, 9);
}

// The form's first face names the page's two fonts, cut to 31 bytes; the
// standard face and a form without one leave the fonts as they were.
TEST_F(PageSettingsTest, FormFontFromItsFirstFace) {
  const std::string long_face(40, 'F');
  struct Case { const void* face; const char* fonts; };
  // The pointer value -1 marks the standard face and is no address, so it has to be recognised
  // before the face is read as a string.
  const Case cases[] = {{"Form Gothic", "Form Gothic"},
                        {long_face.c_str(), "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
                        {reinterpret_cast<const void*>(-1), "Earlier"},
                        {nullptr, "Earlier"}};
  for (const Case& c : cases) {
    form_model::PMedConst constants{};
    constants.face1 = c.face;
    take_page_form(session_->pages.form, &constants);
    // Both fonts are set again for each case, because the first two cases overwrite them and the
    // last two must find them unchanged.
    std::strcpy(page().kanji_font, "Earlier");
    std::strcpy(page().ank_font, "Earlier");
    Zqccm_FormSettings(session_, ditbl_, kMergeForm);
    EXPECT_STREQ(page().kanji_font, c.fonts);
    EXPECT_STREQ(page().ank_font, c.fonts);
  }
}

TEST_F(PageSettingsTest, PrinterInformationSettings) {
  start("PRTFORM LA\nUNLOAD S5\nOFFSET Y\nPRTMPOSX 254\nPRTMPOSY 127\nPAPERSIZEX 2100\nPAPERSIZEY 2970\n");
  // The state decides what a missing print format becomes, as the end of this test shows, so it is
  // set before the call.
  session_->state = kStateWrite;
  Zqccm_PrtInfSettings(session_, ditbl_, kMergePrinterInfo);
  EXPECT_EQ(page().print_format, 2);
  EXPECT_EQ(page().unload, 6);
  EXPECT_EQ(page().offset, 2);
  // PRTMPOSX and PRTMPOSY count 254 to the inch and the origin counts 7200: 254 gives 7200 and 127
  // gives 3600. The paper size converts the same way, with the fraction dropped: 2100 * 7200 / 254
  // = 59527.
  EXPECT_EQ(ditbl_->device.origin[0][0], 7200);
  EXPECT_EQ(ditbl_->device.origin[0][1], 3600);
  EXPECT_EQ(page().page_width, 2100u * 7200 / 254);
  // Print mode 2 overrides the stacker: the same UNLOAD S5 that gave 6 now gives 1.
  session_->print_mode = 2;
  Zqccm_PrtInfSettings(session_, ditbl_, kMergePrinterInfo);
  EXPECT_EQ(page().unload, 1);
  start("PRTPOSX 2\nPRTPOSY 3\nUNLOAD NO\n");
  Zqccm_PrtInfSettings(session_, ditbl_, kMergePrinterInfo);
  // PRTPOSX and PRTPOSY count in steps of 720, so 2 gives 1440 and 3 gives 2160.
  EXPECT_EQ(ditbl_->device.origin[0][0], 1440);
  EXPECT_EQ(ditbl_->device.origin[0][1], 2160);
  EXPECT_EQ(page().unload, 16);
  start("");
  Zqccm_PrtInfSettings(session_, ditbl_, kMergePrinterInfo);
  EXPECT_EQ(page().print_format, 0);   // not given: 0 at the open
  session_->state = kStateWrite;
  Zqccm_PrtInfSettings(session_, ditbl_, kMergePrinterInfo);
  // An origin of -1 means that no position was given, which keeps it apart from a real position of
  // 0.
  EXPECT_EQ(ditbl_->device.origin[0][0], -1);
  EXPECT_EQ(page().print_format, 1);   // not given: 1 after the open
}

// The fonts, the overlay and the printer-side names of the printer
// information, each with its change bit.
TEST_F(PageSettingsTest, PrinterInformationNamesAndFonts) {
  start("PRTFONT FAC\nFONTFACE CommonFace\nOVLPDIR /srv/overlays\nOVLPNAME FIRSTOVL\nOVLPSUF kol\n"
        "MAPINFO FORMSIZE,A3=\"Big sheet\"\nMAPINFO SUPLY,H2=\"Lower tray\"\nMAPINFO SUPLY,OT=\"Other\"\n"
        "MAPINFO FORMKIND,F=\"Fanfold\"\nFORMID P123\n");
  Zqccm_PrtInfSettings(session_, ditbl_, kMergePrinterInfo);
  EXPECT_STREQ(page().kanji_font, "CommonFace");
  EXPECT_STREQ(page().ank_font, "CommonFace");
  EXPECT_EQ(page().font_changed, kFontChangedKanji | kFontChangedAnk);
  EXPECT_STREQ(page().first_overlay, "/srv/overlays/FIRSTOVL");
  EXPECT_STREQ(page().overlay_folder, "/srv/overlays");
  EXPECT_STREQ(page().overlay_suffix, "kol");
  EXPECT_EQ(std::string(page().paper_code, 4), "P123");
  EXPECT_STREQ(page().paper_names[1], "Big sheet");
  // Bit n of a change word stands for entry n of its name table. A3 is entry 1, hence 0x0002; the
  // single names 1 and 2 changed together give 0x02 + 0x04 = 0x06.
  EXPECT_EQ(page().paper_names_changed, 0x0002);
  EXPECT_STREQ(page().source_names[1], "Lower tray");
  EXPECT_EQ(page().source_names_changed, 0x00000002u);
  EXPECT_STREQ(page().single_names[1], "Other");
  EXPECT_STREQ(page().single_names[2], "Fanfold");
  EXPECT_EQ(page().single_names_changed, 0x06);
  // The device's own half-width font goes first; the SIA device keeps the
  // overlay's 8-character name.
  std::strcpy(ditbl_->device.own_fonts[1], "Own Ank");
  ditbl_->prinf->device_type = kTypeSia;
  Zqccm_PrtInfSettings(session_, ditbl_, kMergePrinterInfo);
  EXPECT_STREQ(page().ank_font, "Own Ank");
  EXPECT_STREQ(page().kanji_font, "CommonFace");
  EXPECT_STREQ(page().first_overlay, "FIRSTOVL");
  // Without the font switch and a font of its own the page's fonts do not change.
  start("FONTFACE CommonFace\n");
  // Emptied first, so that the empty string found afterwards shows that the call wrote no font
  // here.
  page().kanji_font[0] = '\0';
  Zqccm_PrtInfSettings(session_, ditbl_, kMergePrinterInfo);
  EXPECT_EQ(page().font_changed, 0);
  EXPECT_STREQ(page().kanji_font, "");
  EXPECT_EQ(page().paper_names_changed, 0);
  EXPECT_STREQ(page().first_overlay, "");
}

// The log level word by the printer information's log setting; the bits
// the environment set stay.
TEST_F(PageSettingsTest, LogLevelWordByTheLogSetting) {
  struct Case {
    const char* lines;
    uint32_t bits;
  };
  const Case cases[] = {
      {"", 0},
      {"ERRLOG!!! Y\nFNTLOG!!! Y\n", 0x05},
      {"PRTLOG!!! Y\nTRCLOG!!! Y\n", 0x0A},
      {"ALLLOG!!! Y\n", 0x080000FF},
      {"ALLLOG!!! 1\n", 0x800000FF},
      {"ALLLOG!!! 2\nFNTLOG!!! Y\n", 0x8000000B},
      {"ALLLOG!!! Y\nPREVIEW 2\n", 0},   // preview mode keeps its own logs
  };
  // Covers the low byte and the two high bits that ALLLOG sets: 0x08000000 for Y, 0x80000000 for 1
  // and 2. Other bits of the word are not compared.
  constexpr uint32_t kLevelBits = 0x880000FF;
  for (const Case& c : cases) {
    start(c.lines);
    const uint32_t before = session_->log->flags;
    // The level bits are cleared first, so that only what the call below adds is measured. The
    // word is saved before this and put back at the end of each case.
    session_->log->flags &= ~kLevelBits;
    session_->log->flags |= 0x10;   // a bit the environment set
    Zqccm_LogSettings(session_, ditbl_);
    EXPECT_EQ(session_->log->flags & kLevelBits, c.bits | 0x10) << c.lines;
    session_->log->flags = before;
  }
}

TEST_F(PageSettingsTest, RetryCountsByPlatformClass) {
  struct Case {
    const char* version;
    const char* lines;
    uint32_t options;
    uint16_t open, call, interval;
  };
  // Platforms marked 9x open 5 times and call 3 times. The others open 40 times, and also call 40
  // times below version 4 or on 4.0 with Service Pack 4, but only 3 times with Service Pack 6 or
  // on 6.1. RETRYTIMES replaces both counts. In the last two rows the options force 3 and 3, where
  // 9x would give 5 and 3 and 4.0 would give 40 and 40.
  const Case cases[] = {
      {"9x:4.10", "", 0, 5, 3, 5},
      {"9x:4.0", "", 0, 5, 3, 5},
      {"3.51", "", 0, 40, 40, 5},
      {"4.0.1381 Service Pack 4", "", 0, 40, 40, 5},
      {"4.0.1381 Service Pack 6", "", 0, 40, 3, 5},
      {"6.1", "", 0, 40, 3, 5},
      {"6.1", "RETRYTIMES!!! 7\nRETRYINTVL!!! 2\n", 0, 7, 7, 2},
      {"9x:4.10", "", kOptionMediumMode, 3, 3, 5},
      {"4.0", "", kOptionUserColours, 3, 3, 5},
  };
  for (const Case& c : cases) {
    // The version has to be in the environment before start() and until the checks are done; it is
    // declared inside the loop, so it ends with its case.
    testing_support::ScopedEnv version("COBPLAT_OS_VERSION", c.version);
    start(c.lines);
    session_->options = c.options;
    Zqccm_LogSettings(session_, ditbl_);
    EXPECT_EQ(ditbl_->device.open_retries, c.open) << c.version << c.lines;
    EXPECT_EQ(ditbl_->device.call_retries, c.call) << c.version << c.lines;
    EXPECT_EQ(ditbl_->device.open_interval, c.interval) << c.version;
    EXPECT_EQ(ditbl_->device.call_interval, c.interval) << c.version;
    session_->options = 0;
  }
}

TEST_F(PageSettingsTest, PageLimitsAndPlatformChoicesAtOpen) {
  struct Case {
    const char* lines;
    const char* version;
    uint32_t limit;
    uint8_t dot_correction;
    uint8_t transparent;
  };
  // The number of digits sets the limit: 4 gives 9999, 5 gives 99999, and 999 applies when it is
  // not given. Preview mode 2 gives 99999 even though 3 digits were asked for. The transparent
  // method is 1 for a printer on 4.0 but 0 for PDF output on the same version.
  const Case cases[] = {
      {"", "6.1", 999, 0, 0},
      {"PRTPAGEDGT!!! 4\n", "9x:4.10", 9999, 2, 1},
      {"PRTPAGEDGT!!! 5\n", "4.0", 99999, 2, 1},
      {"PRTPAGEDGT!!! 3\nPREVIEW 2\n", "5.0", 99999, 2, 0},
      {"PDF", "4.0", 999, 2, 0},
  };
  for (const Case& c : cases) {
    testing_support::ScopedEnv version("COBPLAT_OS_VERSION", c.version);
    // PDF in the table is no printer information line; it selects the lines for a PDF document
    // stream.
    start(std::string(c.lines) == "PDF" ? document_stream("PDF") : c.lines);
    Zqccm_LogSettings(session_, ditbl_);
    Zqccm_DevSettings(session_, ditbl_);
    EXPECT_EQ(session_->pages.page_limit, c.limit) << c.lines;
    EXPECT_EQ(ditbl_->device.dot_correction, c.dot_correction) << c.lines << c.version;
    EXPECT_EQ(ditbl_->device.transparent_method, c.transparent) << c.lines << c.version;
    EXPECT_EQ(ditbl_->device.page_map_size, sizeof session_->printer_info->page_map);
  }
  // The printer's bar code defaults: BARNWRATIO (given, or its "0103") and
  // BARGAP (0 when not given).
  for (const auto& [lines, narrow, wide, gap] :
       {std::tuple{"", 1, 3, 0}, std::tuple{"BARNWRATIO 0206\nBARGAP 720\n", 2, 6, 720}}) {
    // The ratio is four digits read as two pairs, so 0206 gives narrow 2 and wide 6.
    start(lines);
    Zqccm_LogSettings(session_, ditbl_);
    Zqccm_DevSettings(session_, ditbl_);
    EXPECT_EQ(ditbl_->printer.bars.ratio[0], narrow) << lines;
    EXPECT_EQ(ditbl_->printer.bars.ratio[1], wide) << lines;
    EXPECT_EQ(ditbl_->printer.bars.gap, gap) << lines;
  }
}

TEST_F(PageSettingsTest, GlyphScan) {
  namespace fs = std::filesystem;
  const std::string folder = dir_.file("glyphs");
  fs::create_directory(folder);
  // A folder that exists but holds no glyph file also answers -1.
  EXPECT_EQ(Zqccm_GlyphScan(ditbl_, folder.c_str()), -1);
  // Only the first three names count: four hex digits in either case, an optional V for the
  // vertical map, and the BMP extension. The others fail by a character that is no hex digit, a
  // fifth digit, the wrong extension or an unknown prefix. The directory made below has a valid
  // name but is no file.
  for (const char* name : {"0041.BMP", "V0041.BMP", "e0b2.bmp", "00ZZ.BMP", "12345.BMP", "0042.TXT", "W0043.BMP"})
    std::ofstream(folder + "/" + name) << "BM";
  fs::create_directory(folder + "/0044.BMP");
  EXPECT_EQ(Zqccm_GlyphScan(ditbl_, folder.c_str()), 0);
  const DeviceState& device = ditbl_->device;
  // The highest bit of a byte is the lowest code: 0x41 is 65, so byte 8, bit 1 from the top, a
  // shift by 6.
  auto bit = [](const uint8_t* map, uint32_t code) { return (map[code / 8] >> (7 - code % 8)) & 1; };
  EXPECT_EQ(bit(device.glyph_normal, 0x41), 1);
  EXPECT_EQ(bit(device.glyph_vertical, 0x41), 1);
  EXPECT_EQ(bit(device.glyph_normal, 0xE0B2), 1);
  int set = 0;
  // Counting both maps over all 65536 codes shows that nothing beyond the three valid files was
  // set. The counter is wider than 16 bits, as a 16-bit one would wrap and never pass 0xFFFF.
  for (uint32_t code = 0; code <= 0xFFFF; ++code) set += bit(device.glyph_normal, code) + bit(device.glyph_vertical, code);
  EXPECT_EQ(set, 3);
  EXPECT_EQ(Zqccm_GlyphScan(ditbl_, std::string(1040, 'a').c_str()), -1);
}

}  // namespace
}  // namespace engine_testing
