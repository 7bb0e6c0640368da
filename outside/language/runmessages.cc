// Texts of the runtime's numbered messages (English). "MSGID_nnnn" gives
// the message's identifier in the message table. Inserts: %1 .. the
// caller's, then the process text and the program's location (%n+1, %n+2);
// %11 is the number.
#include "platform/os/libraries/resource_table.h"

COBPLAT_DATA_TABLE = {
    {"MSGID_0007", 0x1007}, {"MSGID_0060", 0x1060}, {"MSGID_0061", 0x1061},
    {"MSGID_0070", 0x1070}, {"MSGID_0082", 0x1082}, {"MSGID_0086", 0x1086},
    {"MSGID_0097", 0x1097}, {"MSGID_0301", 0x1301},
    {nullptr, 0},
};

COBPLAT_MESSAGE_TABLE = {
    {0x1007, "QTR0007I-W AN OPTION LETTER IS NOT VALID AND IS IGNORED. OPTION=%1%2%3\r\n"},
    {0x1060, "QTR0060I-U A NAME CANNOT BE CONVERTED. %1 CODE=%2%3%4\r\n"},
    {0x1061, "QTR0061I-U THE RUN-TIME INITIALIZATION FILE IS WRITTEN IN UTF-16 AND CANNOT BE READ. FILE=%1%2%3\r\n"},
    {0x1070, "QTR0070I-I RUN-TIME VERSION=%1 MODE=%2 INITIALIZATION FILE=%3%4%5\r\n"},
    {0x1082, "QTR0082I-U THE PARAMETER CANNOT BE CONVERTED. %1 %2 CODE=%3%4%5\r\n"},
    {0x1086, "QTR0086I-%1 A TEXT CANNOT BE CONVERTED. %2%3%4\r\n"},
    {0x1097, "QTR0097I-U RUN-TIME SYSTEM IS NOT INSTALLED PROPERLY.%1%2%3\r\n"},
    {0x1301, "QTR0301I-%1 A FILE WAS LEFT OPEN. %2 FILE=%3 MODE=%4%5%6\r\n"},
    {0, nullptr},
};
