// The device calls of the layout.
#pragma once

#include "forms/engine/layout/char_field.h"
#include "forms/engine/pdf/pdf_text.h"
#include "forms/engine/xlsx/xlsx_device.h"

namespace formengine {

// The text attributes of the field as the devices take them with a
// character information or character write.
PdfTextField text_attributes(const Ditbl* ditbl, const CharField& field);
// The record of an XLSX device's write of the field's run (the character
// class from the device work area).
XlsxTextField xlsx_text_record(const DeviceWork& work, const CharField& field);
// One device write of the table's current run at its position.
int32_t device_char_write(ZqErrCtx* ctx, Ditbl* ditbl, const CharField& field, CharCtlTbl* table);

}  // namespace formengine
