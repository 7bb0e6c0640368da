// Small accessors of the session block that the other parts of the engine
// call, and the numbering of code sets between the engine's code kinds and
// the platform's conversion.
#pragma once

#include <cstdint>

#include "forms/engine/session/session_block.h"

extern "C" {
formengine::Ditbl* Zqccm_GetDitbl(formengine::Zelct* session);
// The work area of the session's open device.
void* Zqccm_GetDevWork(formengine::Zelct* session);
// The session's platform module context.
ExZqTbl* Zqccm_GetModCtx(formengine::Zelct* session);
// The session's current error context.
ZqErrCtx* Zqccm_GetErrCtx(formengine::Zelct* session);
// The form kind byte of the current form; 255 without a form.
uint8_t Zqccm_GetFormFlags(formengine::Zelct* session);
// Makes ctx the session's current error context, with the module context,
// the log table, the file name and the event suppression of the old one.
void Zqccm_SetErrCtx(formengine::Zelct* session, ZqErrCtx* ctx);
// Copies length bytes, each zero byte replaced by fill.
void Zqccm_NulToChar(char* target, const char* source, uint32_t length, char fill);
// The code kind of the session's record data.
uint8_t Zqccm_GetOutCodeSet(formengine::Zelct* session);
// The byte-order code of the output: 6 for PDF and XLSX output, else the platform's.
int32_t Zqccm_GetOutByteOrder(formengine::Zelct* session);
// The platform conversion's code set of an engine code kind; the system
// code's for a kind it does not know.
uint8_t Zqccm_ConvCodeToId(uint8_t code_kind);
// The engine code kind of a platform conversion code set; 0 for a set it
// does not know.
uint8_t Zqccm_ConvIdToCode(uint8_t code_set);
// Kinds 1 and 2 kept, every other 0.
uint8_t Zqccm_NarrowCodeKind(uint8_t code_kind);
}
