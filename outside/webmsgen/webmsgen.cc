// Stand-in of the web subroutines' English message library: for each
// detailed result code, a string numbered like it holding the trace
// severity digit, the five-digit message number and the text.
#include "platform/os/libraries/resource_table.h"

// Maps each result code to one string whose first six characters are fixed fields, so the text
// starts at the seventh. Code 4008, for example, has "204008": severity 2, then the number 04008.
// The code is thus written twice in an entry, and both places must change together. Severity 2
// marks the three cases where a result still comes out, by a default code, a replaced character or
// a cut text; the others have 1. The entry with a null string ends the table and must stay last.
COBPLAT_STRING_TABLE = {
    {100, "100100The work area has no server context: set WBSUB_SERVER_CONTEXT before calling the library."},
    {1100, "101100The work area is not initialised, is damaged, or belongs to another web library."},
    {1500, "101500The program's runtime code (EUC or EBCDIC) is not supported by the web library."},
    {1501, "101501The runtime code or the product information is not available."},
    {3001, "103001A request is already active on this work area: call WBSUB_FREE first."},
    {3002, "103002There is not enough memory for the web library."},
    {3065, "203065@ZEV_WEB_OUT_CODE has an invalid value (use UTF8 or UCS2); the default code is used."},
    {3200, "103200The text could not be converted from UTF-8 to UCS-2."},
    {3201, "103201The text could not be converted from UCS-2."},
    {3202, "103202The text could not be converted from Shift-JIS to UCS-2."},
    {3203, "103203The text could not be converted from Shift-JIS to UTF-8."},
    {3210, "103210The text could not be converted from UTF-8 to Shift-JIS."},
    {3211, "203211A character has no Shift-JIS form and was replaced by \"_\"."},
    {3900, "103900The code conversion failed: the iconv library, its entries or the code pair are not available."},
    {4008, "204008The converted text is longer than 1,024 bytes and was cut."},
    {5000, "105000The command could not be started."},
    {5001, "105001The command line is empty."},
    {7590, "107590The timeout of the attached session could not be resumed."},
    {0, nullptr},
};
