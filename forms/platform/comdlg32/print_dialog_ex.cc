// The property-sheet print dialog of the common dialog module: the record
// is handed to the print platform, which runs the window layer's dialog.
#include <cstdint>

#include "forms/platform/printplatform.h"

PRINTPLATFORM_API int32_t ExZqPrintDialogEx(void* record);

PRINTPLATFORM_API int32_t PrintDlgExA(void* record) { return ExZqPrintDialogEx(record); }
