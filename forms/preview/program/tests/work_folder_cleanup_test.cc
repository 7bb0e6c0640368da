// The clean-up of the job folder as the -x options say, and the folders it
// must leave alone.

#include <gtest/gtest.h>

#include <unistd.h>

#include "forms/preview/tests/preview_test_support.h"
#include "forms/preview/program/work_folder_cleanup.h"

namespace {

using preview_test::JobFolder;
using preview_test::write_file;
namespace fs = std::filesystem;

// A job folder with the engine's temporary files, a second page and a
// subfolder.
struct FullJob : JobFolder {
  FullJob() : JobFolder(2) {
    for (const char* name : {"PRT.TMP", "ERR.TMP", "fnt.tmp", "RTY.TMP", "other.dat"}) write_file(folder / name);
    fs::create_directory(folder / "sub");
    write_file(folder / "sub/inner.txt");
  }
  printpreview::PreviewCommandLine options() const {
    printpreview::PreviewCommandLine o;
    o.work_folder = folder.string();
    o.page_file_prefix = "pvw";
    return o;
  }
  // Which of the folder's files are left, as a string of their first letters
  // in a fixed order: P(RT) E(RR) F(NT) R(TY) 1 2 (pages) T(race) O(ther) S(ub) H(eader) Z(ELDPREVIEW).
  std::string left() const {
    std::string result;
    const std::pair<const char*, char> names[] = {{"PRT.TMP", 'P'}, {"ERR.TMP", 'E'},      {"fnt.tmp", 'F'},
                                                  {"RTY.TMP", 'R'}, {"pvw00001.emf", '1'}, {"pvw00002.emf", '2'},
                                                  {"trace.log", 'T'}, {"other.dat", 'O'},   {"sub/inner.txt", 'S'}};
    for (const auto& [name, letter] : names) {
      if (has(name)) result += letter;
    }
    if (fs::exists(header)) result += 'H';
    if (has("ZELDPREVIEW")) result += 'Z';
    return result;
  }
};

TEST(WorkFolderCleanup, KeepOptionsDecideWhatStays) {
  struct Case {
    bool printpreview::PreviewCommandLine::*keep;
    const char* left;
    bool folder_stays;
  } cases[] = {
      {nullptr, "", false},  // the header file in the parent goes too
      {&printpreview::PreviewCommandLine::keep_all, "PEFR12TOSH", true},
      {&printpreview::PreviewCommandLine::keep_prt_tmp, "PRSH", true},
      {&printpreview::PreviewCommandLine::keep_err_tmp, "ERSH", true},
      {&printpreview::PreviewCommandLine::keep_fnt_tmp, "FRSH", true},
      {&printpreview::PreviewCommandLine::keep_others, "RTOSH", true},
  };
  for (const Case& c : cases) {
    FullJob job;
    auto o = job.options();
    if (c.keep != nullptr) o.*c.keep = true;
    printpreview::clean_work_folder(o, printpreview::marked_job_folder(o.work_folder));
    EXPECT_EQ(fs::exists(job.folder), c.folder_stays);
    EXPECT_EQ(job.left(), c.left);
  }
}

TEST(WorkFolderCleanup, UnmarkedFolderLosesNothing) {
  FullJob job;
  fs::remove(job.folder / "ZELDPREVIEW");
  auto o = job.options();
  printpreview::clean_work_folder(o, printpreview::marked_job_folder(o.work_folder));
  EXPECT_EQ(job.left(), "PEFR12TOSH");
}

TEST(WorkFolderCleanup, LinksAreRemovedNotFollowed) {
  FullJob job;
  testing_support::TempDir outside;
  write_file(outside.path() / "precious.txt");
  fs::create_directory_symlink(outside.path(), job.folder / "link");
  fs::remove(job.header);
  fs::create_directory(job.header);  // a folder where the header file would be
  auto o = job.options();
  printpreview::clean_work_folder(o, true);
  EXPECT_FALSE(fs::exists(job.folder));
  EXPECT_TRUE(fs::exists(outside.path() / "precious.txt"));
  EXPECT_TRUE(fs::is_directory(job.header));
}

TEST(WorkFolderCleanup, LinkedWorkFolderIsNotCleaned) {
  FullJob job;
  fs::path link = job.top.path() / "JOBLINK";
  fs::create_directory_symlink(job.folder, link);
  auto o = job.options();
  o.work_folder = link.string();
  printpreview::clean_work_folder(o, printpreview::marked_job_folder(o.work_folder));
  EXPECT_EQ(job.left(), "PEFR12TOSH");  // only the marker went
}

}  // namespace
