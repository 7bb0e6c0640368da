// The data-source list against unixODBC's own: user and system data sources
// of an ODBC set-up of the test's own (ODBCSYSINI, ODBCINI), compared with
// what `odbcinst -q -s` lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "platform/profile/tests/profile_test_support.h"
#include "setup/dbconnsetup/tool/data_sources.h"
#include "testing/scoped_env.h"

namespace {

using namespace dbconnsetup;
using namespace profile_testing;

class DataSourcesTest : public testing::Test {
 protected:
  // The names `odbcinst -q -s` prints ("[name]" lines).
  std::set<std::u16string> odbcinst_sources() {
    std::set<std::u16string> names;
    FILE* pipe = popen("odbcinst -q -s 2>/dev/null", "r");
    if (pipe == nullptr) return names;
    char line[256];
    while (fgets(line, sizeof line, pipe) != nullptr) {
      std::string text(line);
      if (text.starts_with("[") && text.find(']') != std::string::npos) {
        names.insert(wide(text.substr(1, text.find(']') - 1)));
      }
    }
    pclose(pipe);
    return names;
  }

  testing_support::TempDir dir_;
  testing_support::ScopedEnv system_{"ODBCSYSINI", dir_.path().c_str()};
  testing_support::ScopedEnv user_{"ODBCINI", dir_.file("user-odbc.ini").c_str()};
};

TEST_F(DataSourcesTest, UserAndSystemSourcesAsOdbcinstListsThem) {
  put_bytes(dir_.file("odbcinst.ini"), "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n");
  put_bytes(dir_.file("odbc.ini"), "[SystemSales]\nDriver=SQLite3\nDatabase=" + dir_.file("sales.db") + "\n");
  put_bytes(dir_.file("user-odbc.ini"), "[UserStock]\nDriver=SQLite3\nDatabase=" + dir_.file("stock.db") +
                                            "\n[UserOrders]\nDriver=SQLite3\nDatabase=" + dir_.file("o.db") + "\n");
  auto listed = odbc_data_sources();
  std::set<std::u16string> ours(listed.begin(), listed.end());
  EXPECT_EQ(ours.size(), listed.size()) << "each source once";
  EXPECT_EQ(ours, (std::set<std::u16string>{u"SystemSales", u"UserStock", u"UserOrders"}));
  EXPECT_EQ(ours, odbcinst_sources());
}

TEST_F(DataSourcesTest, NoConfigurationGivesAnEmptyList) {
  EXPECT_TRUE(odbc_data_sources().empty());
  EXPECT_TRUE(odbcinst_sources().empty());
}

}  // namespace
