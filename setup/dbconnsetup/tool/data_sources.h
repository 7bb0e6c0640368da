// The machine data sources the ODBC driver manager knows (user and system
// ones), for the Server Info page's list; empty when no ODBC environment can
// be had.
#pragma once

#include <string>
#include <vector>

namespace dbconnsetup {

std::vector<std::u16string> odbc_data_sources();

}  // namespace dbconnsetup
