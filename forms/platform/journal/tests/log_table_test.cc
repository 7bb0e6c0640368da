// The log table and the log error state.
#include <gtest/gtest.h>

#include <cstring>

#include "forms/platform/journal/printjournal.h"

namespace {

TEST(LogTable, OpensZeroedWithEyeCatcherAndPrefixes) {
  uint32_t error = 99;
  LogTbl* table = ZqLog_LibraryOpen(&error);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(error, 0u);
  EXPECT_STREQ(table->eye_catcher, "LOGTBL");
  const char* prefixes[] = {"HED-", "ERR-", "RTY-", "PRT-", "FNT-", "TRC-"};
  for (int kind = 0; kind < kLogKinds; ++kind) EXPECT_STREQ(table->prefixes[kind], prefixes[kind]);
  EXPECT_EQ(table->flags, 0u);
  EXPECT_EQ(table->folder[0], '\0');
  EXPECT_EQ(table->job_limit_mib, 0);
  ZqLog_LibraryClose(table);
}

TEST(LogTable, ErrorStateKeepsTheFirstNumberAndReportsOnlyInPreviewTrace) {
  uint32_t error = 0;
  LogTbl* table = ZqLog_LibraryOpen(&error);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(ZqLog_LogErrInit(nullptr), nullptr);
  EXPECT_EQ(ZqLog_LogErrInit(table), table);
  ZqLog_LogErrSet(nullptr, 1, 5);   // ignored
  ZqLog_LogErrSet(table, 0, 32);    // a Windows error first
  ZqLog_LogErrSet(table, 1, 28);    // then a C-library error

  int32_t c_error = -7, number = -7;
  EXPECT_EQ(ZqLog_LogErrGet(table, &c_error, &number), 0) << "outside preview trace mode";
  EXPECT_EQ(c_error, -7);
  EXPECT_EQ(number, -7);

  table->flags |= kLogPreviewTrace;
  EXPECT_EQ(ZqLog_LogErrGet(table, &c_error, &number), -1);
  EXPECT_EQ(c_error, 1);
  EXPECT_EQ(number, 32);

  ZqLog_LogErrInit(table);
  c_error = number = -7;
  EXPECT_EQ(ZqLog_LogErrGet(table, &c_error, &number), 0);
  EXPECT_EQ(number, -7);
  ZqLog_LibraryClose(table);
}

}  // namespace
