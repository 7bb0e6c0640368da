// The message table of the library, by which an event viewer shows the
// entries of its event source: each text is the inserted string and CR LF.
#include "forms/platform/journal/printjournal.h"
#include "platform/os/libraries/resource_table.h"

COBPLAT_MESSAGE_TABLE = {
    {kLogInformationEvent, "%1\r\n"},
    {kLogWarningEvent, "%1\r\n"},
    {kLogErrorEvent, "%1\r\n"},
    {0, nullptr},
};
