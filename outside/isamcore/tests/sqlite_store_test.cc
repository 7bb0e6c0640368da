// The SQLite connection's statement cache and bindings: a statement is
// found again by the address of its text only while the text is the same,
// and a marker given no value reads NULL, never a value of an earlier run.
#include "outside/isamcore/sqlite_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testing/temp_dir.h"

namespace {

using isamcore::SqlOutcome;
using isamcore::SqlRows;
using isamcore::SqlValue;
using isamcore::SqliteStore;

class SqliteStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SqlOutcome outcome;
    store_ = SqliteStore::open(folder_.file("db"), true, &outcome);
    ASSERT_TRUE(store_);
  }
  // The rows of `sql` as text: integers, byte strings in quotes, NULL.
  std::string rows_of(const std::string& sql, const std::vector<SqlValue>& values) {
    SqlRows rows;
    if (store_->run(sql, values, &rows) != SqlOutcome::kOk) return "failed";
    std::string text;
    for (const auto& row : rows) {
      for (const SqlValue& value : row) {
        if (const auto* number = std::get_if<int64_t>(&value)) text += std::to_string(*number) + ' ';
        else if (const auto* bytes = std::get_if<std::string>(&value)) text += '\'' + *bytes + "' ";
        else text += "NULL ";
      }
      text += ';';
    }
    return text;
  }
  testing_support::TempDir folder_;
  std::unique_ptr<SqliteStore> store_;
};

TEST_F(SqliteStoreTest, ATextChangedInPlaceRunsItsOwnStatement) {
  std::string sql = "SELECT 1";
  ASSERT_EQ(rows_of(sql, {}), "1 ;");
  const char* address = sql.data();
  sql[7] = '2';
  ASSERT_EQ(sql.data(), address);
  EXPECT_EQ(rows_of(sql, {}), "2 ;");
  sql = "SELECT 3";  // a text of another length at the same address
  EXPECT_EQ(rows_of(sql, {}), "3 ;");
  EXPECT_EQ(rows_of("SELECT 1", {}), "1 ;") << "the first text's statement is still there";
}

TEST_F(SqliteStoreTest, MarkersWithoutAValueReadNullAndValuesAreReadAsBound) {
  const std::string sql = "SELECT ?, ?";
  {
    std::string bytes = "abc";
    EXPECT_EQ(rows_of(sql, {int64_t{7}, bytes}), "7 'abc' ;");
  }
  EXPECT_EQ(rows_of(sql, {std::string("de")}), "'de' NULL ;") << "nothing left of the earlier run's value";
  EXPECT_EQ(rows_of(sql, {SqlValue{}, std::string()}), "NULL '' ;");
}

}  // namespace
