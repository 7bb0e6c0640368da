// The engine side of XML output (STREAM "XML"): the parameter block filled
// at open, the character set check and the per-record fields before each
// read and write, and the control words XMEM, XINF and XFIL. Every read and
// write record of the session goes to the XML device instead of a page.
#pragma once

#include <cstdint>

#include "forms/engine/print_api_records.h"
#include "forms/engine/session/session_block.h"

namespace formengine {

inline constexpr uint32_t kXmlInfoSize = 540;  // what XINF writes into its record
inline constexpr uint32_t kXmlInfoText = 520;
inline constexpr uint32_t kXmlInfoValue = 536;

// A control write of the XML words: true when the word is one of them,
// with its result in *result.
bool xml_control_word(ZqErrCtx* ctx, Zelct* session, forms::ZelpCtlRec* ctlrec, int32_t* result);

// The session's external-character state as the field editor takes it:
// 0 off, 1 on, -1 failed (decided once per session); *on tells whether
// "EXTERNALCHAR!!!" is on.
int32_t external_character_state(Zelct* session, bool* on);

}  // namespace formengine

extern "C" {
// Fills the XML parameter block and opens the XML device: 0, or -1 (also for no work area).
int32_t zqcxl000_open(ZqErrCtx* ctx, formengine::Zelct* session);
// Checks the character codes, sets the per-record fields and reads through the XML device.
int32_t zqcxl000_read(ZqErrCtx* ctx, formengine::Zelct* session, forms::ZelpCtlRec* ctlrec);
// Checks the character codes, sets the per-record fields and writes through the XML device.
int32_t zqcxl000_write(ZqErrCtx* ctx, formengine::Zelct* session, forms::ZelpCtlRec* ctlrec);
// XMEM: the caller's memory area (address and length, both nonzero) kept for the XML device.
int32_t zqcxl314_setmem(ZqErrCtx* ctx, formengine::Zelct* session);
// XINF: the XML device's information written into the 540-byte data record.
int32_t zqcxl315_getinf(ZqErrCtx* ctx, formengine::Zelct* session, forms::ZelpCtlRec* ctlrec);
// XFIL: the output file name from the data record, unless the device has fixed its file.
int32_t zqcxl316_setxfile(ZqErrCtx* ctx, formengine::Zelct* session);
}
