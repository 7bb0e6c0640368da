// The connection string of a connect: the data source, the user id and the
// password, each value written so that no text of it can add or change an
// attribute.
#pragma once

#include <string>
#include <string_view>

namespace embsql {

// A value as an attribute of a connection string: as it is when it holds
// none of ";{}=" and no blank at either end, else in braces with every "}"
// doubled. (Always bracing would break drivers that take the data source
// name literally.)
std::u16string connection_value(std::u16string_view value);

// "DSN=" or "FILEDSN=" and the data source, then ";UID=" and ";PWD=" for a
// user id and a password that are not empty: without them the data
// source's own credentials apply.
std::u16string connection_string(bool file_data_source, std::u16string_view data_source, std::u16string_view user,
                                 std::u16string_view password);

}  // namespace embsql
