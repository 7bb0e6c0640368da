// A previewed job's open: the settings block lands in the log folder's copy
// of the printer information, the output is switched to page files under
// the preview path, and the job is traced for the preview program.
#include <filesystem>

#include "forms/engine/preview_settings/preview_settings.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/pages/page_metafiles.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/printer_keys.h"
#include "forms/engine/session/tests/session_fixture.h"

namespace engine_testing {
namespace {

class PreviewOpen : public SessionTest {
 protected:
  void TearDown() override {
    if (session_ != -1) close(session_);
  }
  formengine::Zelct* opened(const char* mode, const std::string& lines) {
    testing_support::ScopedEnv preview("ZELDPRE", mode);
    user_file_ = info_file(document_stream("PDF") + lines, "job.ini");
    session_ = open(user_file_);
    return session_ == -1 ? nullptr : block(session_);
  }
  std::string copy_of(const formengine::Zelct* s) const { return testing_support::read_file(std::string(s->log->folder) + "/job.ini"); }

  std::string user_file_;
  intptr_t session_ = -1;
};

TEST_F(PreviewOpen, PreviewModesAppendToTheCopyAndSwitchTheOutput) {
  for (const char* mode : {"S", "A"}) {
    SCOPED_TRACE(mode);
    formengine::Zelct* s = opened(mode, "SETPRTDIALOG 12\n");
    ASSERT_NE(s, nullptr) << status();
    const std::string original = document_stream("PDF") + "SETPRTDIALOG 12\n";
    EXPECT_EQ(testing_support::read_file(user_file_), original);
    const std::string folder = s->log->folder;
    ASSERT_FALSE(folder.empty());
    const std::string quoted = "\"" + folder + "\"";
    EXPECT_EQ(copy_of(s), original + "\n***** add for preview *****\nMETAOUT\tN\nPREVIEW\t4\nPRTDIALG\tY\n"
                                     "SETPRTDIALOG\t12\nMEDDIR\t" + quoted + "\nMEDIADIR\t" + quoted +
                                     "\nOVLPDIR\t" + quoted + "\n");
    EXPECT_NE(s->log->flags & formengine::kLogTraceOnly, 0u);
    EXPECT_EQ(s->preview.log_flags & formengine::kLogTraceOnly, 0u) << "the level word before the preview";
    EXPECT_EQ(s->pages.page_limit, 99999u);
    EXPECT_EQ(s->printer_info->codes[formengine::printerinfo_index::kPreview] & 0x80, 0);
    // The printer device reads the switched page files over the printer
    // information's own.
    formengine::read_job_settings(s, s->ditbl);
    EXPECT_EQ(s->ditbl->printer.metafile_kind, formengine::kMetaNumbered);
    EXPECT_EQ(std::string(s->ditbl->printer.metafile_path), folder + "/pvw");
    // The device starts the preview of the session's mode at its close, on
    // the preview program's page files of the recorded pages.
    EXPECT_EQ(s->ditbl->printer.pre_mode, mode[0] == 'S' ? 2 : 1);
    EXPECT_EQ(s->ditbl->printer.draw_mode, formengine::kRoutePageFiles);
    EXPECT_EQ(s->ditbl->printer.page_digits, 5);
    EXPECT_EQ(std::string(s->ditbl->printer.preview.folder), folder);
    ASSERT_EQ(close(session_), 0) << status();
    session_ = -1;
  }
}

TEST_F(PreviewOpen, PrintOnlyModeWritesNothingAndKeepsTheLogs) {
  formengine::Zelct* s = opened("P", "TRCLOG!!! Y\nMETAFILE " + dir_.file("pages") + "\n");
  ASSERT_NE(s, nullptr) << status();
  ASSERT_NE(s->log->folder[0], '\0');
  EXPECT_EQ(copy_of(s), testing_support::read_file(user_file_));
  EXPECT_EQ(s->log->flags & formengine::kLogTraceOnly, 0u);
  EXPECT_EQ(s->pages.page_limit, 99999u);
  formengine::read_job_settings(s, s->ditbl);
  EXPECT_EQ(s->ditbl->printer.metafile_kind, formengine::kMetaFile);
  EXPECT_EQ(std::string(s->ditbl->printer.metafile_path), dir_.file("pages"));
  EXPECT_EQ(s->ditbl->printer.pre_mode, 3);
}

TEST_F(PreviewOpen, WithoutPreviewNothingIsSwitched) {
  formengine::Zelct* s = opened("N", "TRCLOG!!! Y\n");
  ASSERT_NE(s, nullptr) << status();
  EXPECT_EQ(copy_of(s), testing_support::read_file(user_file_));
  EXPECT_EQ(s->preview.output_kind, 0);
  EXPECT_EQ(s->pages.page_limit, 999u);
}

}  // namespace
}  // namespace engine_testing
