#include "setup/dbconnsetup/tool/data_sources.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

namespace dbconnsetup {

std::vector<std::u16string> odbc_data_sources() {
  static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC's wide characters are UTF-16");
  std::vector<std::u16string> names;
  SQLHENV environment = SQL_NULL_HENV;
  if (SQLAllocEnv(&environment) != SQL_SUCCESS) return names;
  SQLWCHAR name[33];
  SQLWCHAR description[128];
  SQLSMALLINT name_length = 0, description_length = 0;
  for (;;) {
    SQLRETURN result = SQLDataSourcesW(environment, SQL_FETCH_NEXT, name, 33, &name_length, description, 128,
                                       &description_length);
    if (result != SQL_SUCCESS && result != SQL_SUCCESS_WITH_INFO) break;
    names.emplace_back(reinterpret_cast<const char16_t*>(name));
  }
  SQLFreeEnv(environment);
  return names;
}

}  // namespace dbconnsetup
