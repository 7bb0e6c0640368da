// Strings of the runtime's windows and dialogs (English).
#include "platform/os/resource_table.h"

COBPLAT_STRING_TABLE = {
    {85, "COBOL RUN-TIME: NO STORAGE IS LEFT FOR THE MESSAGE SERVICE."},
    {79, "A COBOL program is still running. End it before ending the Windows session."},
    {0, nullptr},
};
