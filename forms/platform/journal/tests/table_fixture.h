// Tests of one log table with a module context of its own, both closed
// again after each test.
#pragma once

#include <gtest/gtest.h>

#include "forms/platform/journal/printjournal.h"

namespace journal_testing {

class TableWithContext : public ::testing::Test {
 protected:
  void SetUp() override {
    uint32_t error = 0;
    context_ = ExZqModOpen(&error);
    ASSERT_NE(context_, nullptr);
    table_ = ZqLog_LibraryOpen(&error);
    ASSERT_NE(table_, nullptr);
    table_->context = context_;
  }
  void TearDown() override {
    ZqLog_LibraryClose(table_);
    ExZqModClose(context_);
  }

  printplatform::ExZqTbl* context_ = nullptr;
  LogTbl* table_ = nullptr;
};

}  // namespace journal_testing
