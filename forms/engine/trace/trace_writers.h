// The preview trace writers: every print API call of a session with the
// trace log or preview trace mode on leaves an operation marker and the
// bytes of its argument blocks in the session's trace file, in the stored
// 32-bit layouts (pointer slots written as 0). Caller memory that a record
// names by address or length is validated first: lengths are capped by the
// write's record length, and a null address gives no record.
#pragma once

#include <cstdint>

#include "forms/engine/print_api_records.h"

namespace formengine {

struct Zelct;

// The length of a control write's data record by its control word and
// argument, before capping; -1 when the word writes none.
int32_t control_data_length(const uint8_t* word, const uint8_t* argument, const uint8_t* area,
                            uint32_t record_length);

}  // namespace formengine

extern "C" {
// info_kind: what the printer information open reported (1 a ready table,
// 2 in memory, 3 a file).
void ZqLogTrc_Open(formengine::Zelct* session, const forms::ZelpOpenBlk* openblk, const char* file,
                   const void* info, int32_t info_kind);
// Traces a read: its control record and the data record read.
void ZqLogTrc_Read(formengine::Zelct* session, const forms::ZelpCtlRec* ctlrec, const void* data);
// Traces a write: its control record and the data record (a check write's as such).
void ZqLogTrc_Write(formengine::Zelct* session, const forms::ZelpCtlRec* ctlrec, const void* data);
// Traces a control write: its control record and the control word's data.
void ZqLogTrc_CtlWrite(formengine::Zelct* session, const forms::ZelpCtlRec* ctlrec, const void* data);
// Traces a line write: its control record and the line.
void ZqLogTrc_LWrite(formengine::Zelct* session, const forms::ZelpCtlRec* ctlrec, const void* line);
// Traces a page control: its control record and the page block.
void ZqLogTrc_Pgctl(formengine::Zelct* session, const forms::ZelpCtlRec* ctlrec, const void* page);
// Traces an overlay change: its control record and the overlay block.
void ZqLogTrc_Chgovl(formengine::Zelct* session, const forms::ZelpCtlRec* ctlrec, const void* overlay);
// Traces the window the session is given.
void ZqLogTrc_Hwnd(formengine::Zelct* session);
// Traces the close and closes the trace file.
void ZqLogTrc_Close(formengine::Zelct* session);
}
