// Strings of the embedded-SQL runtime (English): the texts of the library's
// own SQL codes, which it puts into SQLMSG.
#include "platform/os/libraries/resource_table.h"

COBPLAT_STRING_TABLE = {
    {1, "An ODBC function was called with an invalid handle."},
    {2, "No row was found."},
    {3, "The connection name is already in use, or a default connection already exists."},
    {4, "More than 128 connections were requested in one scope."},
    {5, "The connection does not exist, or there is no current connection."},
    {6, "The cursor is not open."},
    {7, "The statement has not been prepared."},
    {8, "The cursor is already open."},
    {9, "WHERE CURRENT OF in a dynamic statement needs the program identification."},
    {10, "The connection is in use by another thread."},
    {11, "The row count of the multi-row statement exceeds the array size."},
    {12, "The row count of the multi-row statement is less than 1."},
    {20, "The parameter array has more than one row while @SQL_MULTIPLE_UPDATE is OFF."},
    {21, "The user id or the password of the USER operand is longer than 63 bytes."},
    {22, "A host variable has a type that is not supported, or sizes that do not fit its type."},
    {23, "A host-variable reference names no host variable."},
    {24, "The statement text is longer than 32,775 bytes."},
    {0, nullptr},
};
