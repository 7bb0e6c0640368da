// Saving a table as a printer information file: the lines of the keyword
// section, the file's name, and the saved file read back to the same values.
#include <unistd.h>

#include <string>

#include "forms/engine/printerinfo/report_keywords.h"
#include "forms/engine/printerinfo/tests/report_fixture.h"

namespace {

using printerinfo_testing::file_text;
using printerinfo_testing::mode_of;
using printerinfo_testing::Reports;

// Values for keywords of every kind and writer.
constexpr char kSettings[] =
    "PRTDRV \"Office Laser\"\r\nPRTID \"Sales\"\r\nPRTACS FIL\r\nCOPYG 3\r\nPRTLPI 8\r\nOVLPSUF NONE\r\n"
    "MEDSUF ovx\r\nMEDDIR \"/forms/media dir\"\r\nFONT007 \"Gothic Face\"\r\nMAPINFO FORMSIZE,A2=\"A2 Tray\"\r\n"
    "MAPINFO FORMSIZE,A4=\"A4 Paper\"\r\nMAPINFO SUPLY,H7=\"Lower\"\r\nMAPFONT \"Mincho\" \"Serif\"\r\n"
    "DISTRIBUTE \"first\"\r\nDISTRIBUTE \"second\"\r\nDISTRIBUTEP \"pdf one\"\r\nVUXPROXY!!! \"proxy:8080\"\r\n"
    "VUXPASSWORD!!! \"s3cret word\"\r\nVUXUSERNAME!!! \"clerk\"\r\nEUCGAIJI G301\r\nSTAMP FF0000\r\n"
    "PRTPAGE 1-3,7\r\nHYPHTOP ([{\r\nTITLE \"never saved\"\r\nPRTDEV LPT1\r\nBARNWRATIO 0205\r\n";

class Saving : public Reports {
 protected:
  std::string read_from(PrintInfTbl* table, const char* keyword) {
    char answer[1040] = {};
    int32_t out = -1;
    if (ZelpEnvRead(table, keyword, answer, nullptr, &out) != 0) return "<failed>";
    return answer;
  }
};

TEST_F(Saving, SavedFileReadsBackToTheSameValues) {
  const std::string source = put("source.prt", kSettings);
  for (int32_t all_keys : {0, 1}) {
    for (int32_t skip_empty : {0, 1}) {
      ASSERT_NE(open(source), nullptr);
      const std::string saved = folder_.file("saved" + std::to_string(all_keys) + std::to_string(skip_empty));
      ASSERT_EQ(save(saved, -1, all_keys, skip_empty), 0);
      EXPECT_EQ(std::string(name_), saved);
      int32_t out = -1;
      PrintInfTbl* back = ZelpEnvOpen(nullptr, nullptr, saved.c_str(), nullptr, nullptr, 0, &out, nullptr);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(out, 0) << file_text(saved);
      for (const auto& row : printerinfo::pinf_report_keywords()) {
        if (!row.listed || (!row.by_default && !all_keys) || !row.plain) continue;
        EXPECT_EQ(read_from(back, row.name), read_from(table_, row.name)) << row.name << all_keys << skip_empty;
      }
      for (const char* keyword : {"OVLPSUF", "MEDSUF", "FONT007", "MAPINFO FORMSIZE,OT"}) {
        EXPECT_EQ(read_from(back, keyword), read_from(table_, keyword)) << keyword;
      }
      EXPECT_STREQ(back->map_info[2], "A4 Paper");
      EXPECT_STREQ(back->map_info[0], all_keys ? "A2 Tray" : "");
      EXPECT_STREQ(back->map_info[19], all_keys ? "Lower" : "");
      EXPECT_EQ(back->map_font_count, 1);
      EXPECT_STREQ(back->map_fonts[0][1], "Serif");
      EXPECT_EQ(back->lists[printerinfo::kListDistribute].count, 2);
      EXPECT_EQ(back->lists[printerinfo::kListDistributeP].count, all_keys ? 1 : 0);
      EXPECT_EQ(read_from(back, "TITLE"), "");
      EXPECT_EQ(mode_of(saved), 0600u);
      EXPECT_EQ(read_from(back, "HYPHTOP"), "([{");
      ZelpEnvClose(back, nullptr, &out);
    }
  }
}

TEST_F(Saving, KeywordLines) {
  ASSERT_NE(open(put("source.prt", kSettings)), nullptr);
  ASSERT_EQ(save(folder_.file("lean.prt"), -1, 0, 1), 0);
  const std::string lean = file_text(name_);
  EXPECT_EQ(lean.rfind("[DESCRIPTION]\r\nPRTDRV               \"Office Laser\"\r\n", 0), 0u) << lean;
  EXPECT_EQ(lean.substr(lean.size() - 4), "\r\n\r\n");
  for (const char* line : {"OVLPSUF              \"NONE\"\r\n", "MEDSUF               \"ovx\"\r\n",
                           "COPYG                3\r\n", "FONT007              \"Gothic Face\"\r\n",
                           "MAPINFO              FORMSIZE,A4=\"A4 Paper\"\r\n",
                           "MAPFONT              \"Mincho\"\t\"Serif\"\r\n", "DISTRIBUTE           \"second\"\r\n"}) {
    EXPECT_NE(lean.find(line), std::string::npos) << line;
  }
  for (const char* absent : {"FONT008", "DISTRIBUTEP", "VUXPROXY!!!", "FORMSIZE,A2", "PRTDEV", "TITLE", "INCLUDE",
                             "PRTLPI", "\r\nCBLSIDE\r\n"}) {
    EXPECT_EQ(lean.find(absent), std::string::npos) << absent;
  }
  ASSERT_EQ(save(folder_.file("full.prt"), -1, 1, 0), 0);
  const std::string full = file_text(name_);
  for (const char* line : {"\r\nCMPCTBKPNAME\r\n", "\r\nPRTLPI               8\r\n",
                           "\r\nVUXPASSWORD!!!       \"s3cret word\"\r\n", "\r\nDISTRIBUTEP          \"pdf one\"\r\n",
                           "\r\nMAPINFO              FORMSIZE,A2=\"A2 Tray\"\r\n"}) {
    EXPECT_NE(full.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(full.find("PRTDEV"), std::string::npos);
}

TEST_F(Saving, FileNames) {
  ASSERT_NE(open(""), nullptr);
  std::filesystem::create_directories(folder_.file("x"));
  ASSERT_EQ(save(folder_.file("x/printer.inf"), 3, 1, 1), 0);
  EXPECT_EQ(std::string(name_), folder_.file("x/printer00003.PRT"));
  EXPECT_TRUE(std::filesystem::exists(name_));
  // Without a name: a generated ENV name in the current folder.
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(folder_.path());
  const int32_t result = save("", -1, 1, 1);
  std::filesystem::current_path(before);
  ASSERT_EQ(result, 0);
  const std::string generated = name_;
  EXPECT_EQ(generated.rfind("ENV", 0), 0u) << generated;
  EXPECT_TRUE(std::filesystem::exists(folder_.path() / generated));
}

TEST_F(Saving, RefusedFilesLoseNothing) {
  ASSERT_NE(open(""), nullptr);
  const std::string target = put("precious", "keep me");
  std::filesystem::create_symlink(target, folder_.file("link.prt"));
  EXPECT_EQ(save(folder_.file("link.prt"), -1, 1, 1), -1);
  EXPECT_EQ(out_, 60);
  EXPECT_EQ(file_text(target), "keep me");
  EXPECT_EQ(save(folder_.file("missing-folder/saved.prt"), -1, 1, 1), -1);
  EXPECT_EQ(out_, 60);
  int32_t out = -1;
  EXPECT_EQ(ZelpEnvSaveFile(nullptr, nullptr, name_, -1, 1, 1, &out), -1);
  EXPECT_EQ(out, 30);
}

}  // namespace
