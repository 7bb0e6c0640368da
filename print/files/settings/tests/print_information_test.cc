// The print information file and the font table file: how an assignment
// names them, and the order key, option, default of every setting.
#include <string>

#include "print/files/hub/method_choice.h"
#include "print/files/settings/print_information.h"
#include "print/files/tests/print_test_fixture.h"
#include "testing/scoped_env.h"

namespace {

using namespace printfiles;
using namespace printfiles_testing;
using testing_support::ScopedEnv;

TEST(PrintInformationNameTest, TheFirstDoubleCommaAndInf) {
  struct Case {
    std::string text;
    FileNameSearch::Outcome outcome;
    std::string name;
  };
  using O = FileNameSearch::Outcome;
  const Case cases[] = {
      {"out,,INF(a.ini)", O::kFound, "a.ini"},
      {",,INF(a.ini", O::kFound, "a.ini"},
      {"out,,FONT(f),INF(b c)", O::kFound, "b"},
      {std::string("o,,INF(n\0x)", 11), O::kFound, "n"},
      {"out,INF(a.ini)", O::kNone, ""},
      {"out,,INF()", O::kNone, ""},
      {"out,,inf(a.ini)", O::kNone, ""},
      {"out,,INF(" + std::string(1024, 'n') + ")", O::kFound, std::string(1024, 'n')},
      {"out,,INF(" + std::string(1025, 'n'), O::kTooLong, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    FileNameSearch search = print_information_name(c.text);
    EXPECT_EQ(search.outcome, c.outcome);
    if (c.outcome == O::kFound) {
      EXPECT_EQ(search.name, c.name);
    }
  }
}

TEST(PrintInformationNameTest, FontTableGroup) {
  using O = FontTableSearch::Outcome;
  struct Case {
    const char* text;
    O outcome;
    const char* name;
  };
  const Case cases[] = {{"out,,FONT(f.ini)", O::kFound, "f.ini"},
                        {"out,,INF(a),FONT(f.ini)", O::kFound, "f.ini"},
                        {"out,,INF(a),FONT(f.ini", O::kNotClosed, ""},
                        {"out,FONT(f.ini)", O::kNone, ""},
                        {"out,,INF(a)", O::kNone, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FontTableSearch search = font_table_name(c.text);
    EXPECT_EQ(search.outcome, c.outcome);
    if (c.outcome == O::kFound) {
      EXPECT_EQ(search.name, c.name);
    }
  }
}

TEST(PrintInformationNameTest, ValuesOfTheSettings) {
  EXPECT_EQ(stream_value("lw"), StreamValue::kLw);
  EXPECT_EQ(stream_value("Jw"), StreamValue::kHost);
  EXPECT_EQ(stream_value("sia(rwn)"), StreamValue::kHost);
  EXPECT_EQ(stream_value("SIA[RWN]"), StreamValue::kNone);
  EXPECT_EQ(stream_value("pr"), StreamValue::kPrinter);
  EXPECT_EQ(stream_value("LW "), StreamValue::kNone);
  EXPECT_TRUE(text_align_top("TOP"));
  EXPECT_FALSE(text_align_top("top"));
  EXPECT_EQ(overlay_color_mode("MONO"), OverlayColorMode::kMono);
  EXPECT_EQ(overlay_color_mode("mono"), OverlayColorMode::kNotGiven);
  EXPECT_TRUE(setting_is("printmonitor", "PRINTMONITOR"));
  EXPECT_EQ(overlay_name({"ABCDE", SettingSource::kKey, false}), "    ");
  EXPECT_EQ(overlay_name({"ABCD", SettingSource::kKey, true}), "    ");
  EXPECT_EQ(overlay_name({"AB", SettingSource::kOption, false}), "AB");
  EXPECT_EQ(overlay_folder("C:\\ovl"), "C:\\ovl\\");
  EXPECT_EQ(overlay_folder("D:"), "D:");
  EXPECT_TRUE(setting_is_none("none"));
}

class PrintSettingsTest : public PrintFileTest {};

TEST_F(PrintSettingsTest, KeyThenOptionThenDefault) {
  std::string file = information_file("info.ini",
                                      "[PrintInformation]\nOverlayPrintSPEC=printmonitor\nFOVLNAME=ABCDE\n"
                                      "DocumentName=Monthly report\n");
  ScopedEnv folder("FOVLDIR", "/srv/overlays");
  ScopedEnv spec("@ZEV_OverlayPrintSPEC", "OTHER");
  ScopedEnv name("@ZEV_DocumentName", "From the option");

  SettingValue value = read_print_setting(pcb_, file, kOverlayFolderSetting, 1024);
  EXPECT_EQ(value.text, "/srv/overlays");
  EXPECT_EQ(value.source, SettingSource::kOption);
  value = read_print_setting(pcb_, file, kOverlayPrintSpecSetting, 24);
  EXPECT_EQ(value.source, SettingSource::kKey);
  EXPECT_TRUE(setting_is(value.text, "PRINTMONITOR"));
  EXPECT_EQ(overlay_name(read_print_setting(pcb_, file, kOverlayNameSetting, 4)), "    ");
  // Each reader's buffer cuts the value.
  value = read_print_setting(pcb_, file, kDocumentNameSetting, 7);
  EXPECT_EQ(value.text, "Monthly");
  EXPECT_TRUE(value.cut);
  EXPECT_FALSE(read_print_setting(pcb_, file, kDocumentNameSetting, 14).cut);
  value = read_print_setting(pcb_, file, kOverlayTypeSetting, 4);
  EXPECT_EQ(value.text, "KOL5");
  EXPECT_EQ(value.source, SettingSource::kDefault);
  // No print information file: the option.
  EXPECT_EQ(read_print_setting(pcb_, "", kDocumentNameSetting, 256).text, "From the option");
}

TEST_F(PrintSettingsTest, FontTableEntries) {
  std::string file = information_file("fonts.ini",
                                      "[FONT-012]\nFontName=Gothic\n[FONT-007]\nFontName=Mincho\nStyle=BI\n"
                                      "[FONT-100]\nFontName=Sans\nStyle=bold\n[FONT-003]\nStyle=B\n");
  FontEntry entry = read_font_entry(pcb_, file, 12, 40);
  EXPECT_EQ(entry.outcome, FontEntry::Outcome::kFound);
  EXPECT_EQ(entry.face, "Gothic");
  EXPECT_FALSE(entry.bold || entry.italic);
  entry = read_font_entry(pcb_, file, 7, 40);
  EXPECT_EQ(entry.face, "Mincho");
  EXPECT_TRUE(entry.bold && entry.italic);
  EXPECT_EQ(read_font_entry(pcb_, file, 100, 40).outcome, FontEntry::Outcome::kFontError);
  EXPECT_EQ(read_font_entry(pcb_, file, 3, 40).outcome, FontEntry::Outcome::kNoEntry);
  EXPECT_EQ(read_font_entry(pcb_, file, 5, 40).outcome, FontEntry::Outcome::kNoEntry);
  EXPECT_EQ(read_font_entry(pcb_, folder_.file("missing.ini"), 7, 40).outcome, FontEntry::Outcome::kNoEntry);
}

TEST_F(PrintSettingsTest, FontTableFromTheGroupElseTheOption) {
  ScopedEnv option("@ZEV_PrintFontTable", "/etc/fonts.ini");
  std::string name;
  EXPECT_EQ(font_table_file(pcb_, "out,,FONT(mine.ini)", name).outcome, FontTableSearch::Outcome::kFound);
  EXPECT_EQ(name, "mine.ini");
  EXPECT_EQ(font_table_file(pcb_, "out,,INF(a.ini)", name).outcome, FontTableSearch::Outcome::kFound);
  EXPECT_EQ(name, "/etc/fonts.ini");
  EXPECT_EQ(font_table_file(pcb_, "out,,FONT(mine.ini", name).outcome, FontTableSearch::Outcome::kNotClosed);
  ScopedEnv unset("@ZEV_PrintFontTable", nullptr);
  name.clear();
  EXPECT_EQ(font_table_file(pcb_, "out", name).outcome, FontTableSearch::Outcome::kNone);
  EXPECT_TRUE(name.empty());
}

TEST_F(PrintSettingsTest, DamagedPrintInformationFilesReadAsNotThere) {
  const std::string long_line(5000, 'x');
  const std::string damaged[] = {
      "STREAM=LW\nPRTOUT=LPT1:\n",                                  // no section
      "[PrintInformation]\nSTREAM LW\nPRTOUT LPT1:\n",              // no "="
      "[PrintInformation]\n" + long_line + "\n" + long_line + "=" + long_line + "\n",
      "[PrintInformation\nSTREAM=LW\n",
      std::string("\0\0\0[\0=\0", 8),
  };
  for (const std::string& contents : damaged) {
    SCOPED_TRACE(contents.substr(0, 30));
    std::string file = information_file("damaged.ini", contents);
    char buffer[12];
    EXPECT_EQ(read_profile_key(pcb_, file, kPrintInformationSection, "STREAM", buffer, sizeof buffer).outcome,
              KeyRead::Outcome::kAbsent);
    std::string text = "out.txt,,INF(" + file + ")";
    EXPECT_EQ(choose_print_method(text.data(), static_cast<int32_t>(text.size()), &area_, 0),
              PRINT_METHOD_UNDECIDED);
  }
}

}  // namespace
