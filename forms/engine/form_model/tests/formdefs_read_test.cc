// The formdefs road: results of the read mapped to error pairs, and a read
// that cannot bind the library holding nothing afterwards.
#include <gtest/gtest.h>

#include <string>

#include "forms/aux/charwidths/charwidths.h"
#include "forms/engine/formdefs/formdefs.h"
#include "forms/engine/form_model/definition_conversion.h"
#include "forms/engine/form_model/formdefs_read.h"
#include "forms/engine/form_model/medium_build.h"
#include "forms/engine/form_model/tests/form_file_builder.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace form_model_testing {
namespace {

using namespace formengine::form_model;

TEST(FormdefsRead, ResultsBecomeErrorPairs) {
  struct Case {
    int32_t result;
    int32_t kind, detail;
  };
  const Case cases[] = {{-401, -1, -4}, {-254, -3, -254}, {-252, -5, -252}, {-223, -2, 0}, {-209, -9, -209}};
  for (const Case& c : cases) {
    MediumError e = read_error(c.result);
    EXPECT_EQ(e.kind, c.kind) << c.result;
    EXPECT_EQ(e.detail, c.detail) << c.result;
  }
}

class FormdefsReadSession : public ::testing::Test {
 protected:
  void SetUp() override {
    uint32_t error = 0;
    context_ = ExZqModOpen(&error);
    ASSERT_NE(context_, nullptr);
    // formdefs keeps a registry for the life of its process image; this
    // process keeps the library loaded so that a medium's unload does not
    // strand the registry (and the leak check does not report it).
    static void* held = ExZqModLoad(ExZqModGetName(context_, kFormdefsModule), &error);
    (void)held;
    table_ = create_access_table();
  }
  void TearDown() override {
    release_medium(table_, false);
    ExZqModClose(context_);
  }
  ExZqTbl* context_ = nullptr;
  PMACSTBL* table_ = nullptr;
};

TEST_F(FormdefsReadSession, NoWorkBlock) {
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "formengine_alloc:medium_formdefs_work");
  DefinitionView view(nullptr, 0);
  MediumError error;
  EXPECT_EQ(PMedFcRead(table_, context_, "/nonexistent/FORM.fdi", {}, &view, &error), -1);
  EXPECT_EQ(error.kind, -1);
  EXPECT_EQ(error.detail, -6);
  EXPECT_EQ(table_->work_handle, nullptr);
  EXPECT_EQ(table_->formdefs_module, nullptr);
}

TEST_F(FormdefsReadSession, FailedReadHoldsNothing) {
  DefinitionView view(nullptr, 0);
  MediumError error;
  EXPECT_EQ(PMedFcRead(table_, context_, "/nonexistent/FORM.fdi", {}, &view, &error), -1);
  EXPECT_LT(error.kind, 0) << error.detail;
  EXPECT_EQ(table_->work_handle, nullptr);
  EXPECT_EQ(table_->formdefs_module, nullptr);
  EXPECT_EQ(table_->hand_back, nullptr);
}

TEST_F(FormdefsReadSession, FormFileThroughTheBoundLibrary) {
  std::string path = std::string(FORMDEFS_FIXTURES) + "/class0_v11_a.fdi";
  DefinitionView view(nullptr, 0);
  MediumError error;
  ASSERT_EQ(PMedFcRead(table_, context_, path.c_str(), {}, &view, &error), 0) << error.kind << " " << error.detail;
  EXPECT_NE(table_->formdefs_module, nullptr);
  EXPECT_NE(table_->fcwmain, nullptr);
  EXPECT_NE(table_->state, nullptr);
  EXPECT_EQ(table_->hand_back != nullptr, true);
  ASSERT_NE(view.base(), nullptr);
  EXPECT_EQ(view.h8(13), 0x11);
  EXPECT_EQ(convert_definition(table_, view, {}, &error), 0);
  // TearDown releases the medium with the hand-back.
}

// The substitute characters of the request: a UCS-2 session outside Japan
// gives the full-width low line as U+FF3F in the platform's byte order
// (little-endian here) and asks for no conversion of the substitutes.
TEST_F(FormdefsReadSession, SubstitutesOfTheRequest) {
  struct Case {
    const char* country;
    uint8_t code_kind;
    const char* configured;
    std::string given;
    uint8_t convert;
  };
  const Case cases[] = {
      {"1", 16, "\x81\x51", std::string("\x3F\xFF\0\0", 4), 0},
      {"81", 16, "\x81\x51", "\x81\x51", 2},    // in Japan converted as configured
      {"1", 1, "\x81\x51", "\x81\x51", 2},      // a Shift JIS session
      {"1", 16, "\x81\x40", "\x81\x40", 2},     // another character
      {"1", 16, nullptr, "\x81\x40", 0},         // none configured: the default, unconverted
  };
  const std::string path = std::string(FORMDEFS_FIXTURES) + "/class0_v11_a.fdi";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.country) + " " + std::to_string(c.code_kind));
    testing_support::ScopedEnv country("COBPLAT_COUNTRY", c.country);
    charwidths::MdwCountryInfo info{};
    MdwGetCountryInfo(&info);
    release_medium(table_, false);  // with the hand-back of the last read
    table_ = create_access_table();
    ASSERT_NE(table_, nullptr);
    ReadCodes codes;
    codes.code_kind = c.code_kind;
    codes.single_substitute = c.configured != nullptr ? "?" : nullptr;
    codes.double_substitute = c.configured;
    DefinitionView view(nullptr, 0);
    MediumError error;
    ASSERT_EQ(PMedFcRead(table_, context_, path.c_str(), codes, &view, &error), 0) << error.kind << " " << error.detail;
    const auto* request = static_cast<const FormDefRequest*>(table_->request);
    EXPECT_EQ(std::string(request->double_substitute, c.given.size()), c.given);
    EXPECT_EQ(request->option_flags & 2, c.convert);
  }
  charwidths::MdwCountryInfo info{};
  MdwGetCountryInfo(&info);
}

TEST_F(FormdefsReadSession, WholeMediumFromAFile) {
  std::string path = std::string(FORMDEFS_FIXTURES) + "/class0_pmd12_a.fdi";
  MediumError error;
  PMACSTBL* medium = build_file_medium(context_, path.c_str(), {}, {}, &error);
  ASSERT_NE(medium, nullptr) << error.kind << " " << error.detail;
  EXPECT_NE(medium->constants->definition_flags & kPositionsAbsolute, 0);
  release_medium(medium, false);
  // A missing file: formdefs' result becomes the pair, nothing is held.
  EXPECT_EQ(build_file_medium(context_, "/nonexistent/FORM.fdi", {}, {}, &error), nullptr);
  EXPECT_EQ(error.kind, -9);
  EXPECT_LT(error.detail, 0);
}

// The checked-in sample form is what the builder writes; loaded through
// the bound library it gives its items and groups.
TEST_F(FormdefsReadSession, CheckedInSampleForm) {
  const std::string checked_in = std::string(MEDIA_FORMS) + "/SAMPLE.PMD";
  testing_support::TempDir dir;
  const std::string written = dir.file("SAMPLE.PMD");
  ASSERT_GE(sample_form(true).write(written), 0);
  EXPECT_EQ(formdefs::testing::file_bytes(written), formdefs::testing::file_bytes(checked_in));
  MediumError error;
  PMACSTBL* medium = build_file_medium(context_, checked_in.c_str(), {}, {}, &error);
  ASSERT_NE(medium, nullptr) << error.kind << " " << error.detail;
  EXPECT_EQ(medium->index_count, 2);
  ASSERT_EQ(medium->group_count, 2);
  EXPECT_EQ(medium->groups[0].index_count, 2);
  EXPECT_EQ(medium->groups[1].index_count, 1);
  release_medium(medium, false);
}

// Definition level 143 in a file: formdefs refuses the version before the
// engine reads a table, which gives the same error kind (-5).
TEST_F(FormdefsReadSession, LevelPastTheLimitInAFile) {
  testing_support::TempDir dir;
  const std::string path = dir.file("LEVEL.PMD");
  formdefs::testing::put_file(path, FormFileBuilder(143).image());
  MediumError error;
  EXPECT_EQ(build_file_medium(context_, path.c_str(), {}, {}, &error), nullptr);
  EXPECT_EQ(error.kind, -5);
  EXPECT_EQ(error.detail, -252);
}

TEST_F(FormdefsReadSession, AllocationFailuresHandTheTablesBack) {
  struct Case {
    const char* point;
    int32_t kind, detail;
  };
  const Case cases[] = {{"medium_access_table", -1, kNoAccessTable}, {"medium_formdefs_work", -1, -6},
                        {"medium_formdefs_state", -1, -5},        {"medium_positions", -1, kNoPositionMemory}};
  std::string path = std::string(FORMDEFS_FIXTURES) + "/class0_pmd12_a.fdi";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    std::string setting = std::string("formengine_alloc:") + c.point;
    testing_support::ScopedEnv fault("COBPLAT_FAULT", setting.c_str());
    MediumError error;
    PMACSTBL* medium = build_file_medium(context_, path.c_str(), {}, {}, &error);
    EXPECT_EQ(medium, nullptr);
    if (medium != nullptr) release_medium(medium, false);
    EXPECT_EQ(error.kind, c.kind);
    EXPECT_EQ(error.detail, c.detail);
  }
  // Every road released formdefs' tables: the sanitizer's leak check at exit
  // reports any block left behind.
}

}  // namespace
}  // namespace form_model_testing
