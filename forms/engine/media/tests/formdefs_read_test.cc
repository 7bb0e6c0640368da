// The formdefs road: results of the read mapped to error pairs, and a read
// that cannot bind the library holding nothing afterwards.
#include <gtest/gtest.h>

#include "forms/engine/media/formdefs_read.h"
#include "testing/scoped_env.h"

namespace media_testing {
namespace {

using namespace formengine::media;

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

}  // namespace
}  // namespace media_testing
