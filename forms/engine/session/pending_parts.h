// The steps of a session that other parts of the engine carry out: device
// selection, opening and closing, the character tables, the preview trace,
// the form change, the request check, record writing and page skips.
// Until a part arrives its step here does the least that keeps a session
// sound: it succeeds without output, or refuses what cannot work yet. Every step returns 0 or -1 with the error in the context.
#pragma once

#include <cstdint>

#include "forms/engine/print_api_records.h"
#include "forms/engine/session/session_block.h"

namespace formengine {

// One block for every part of the list (ExZqMemSpget). The fault point
// "formengine_alloc:<name>" of COBPLAT_FAULT makes it fail with error 8.
MemHandle allocate_block(printplatform::ZqSpgetList* list, uint32_t* error, const char* name);
// Whether COBPLAT_FAULT lists "formengine_alloc:<name>".
bool allocation_fault(const char* name);

// Selects the device by the printer information: 0, -2 when the device is
// not available, -1 when it cannot be used.
int32_t select_device(ZqErrCtx* ctx, Zelct* session);
// Opens the output: XML output through the engine's XML open, every other device through the dispatch.
int32_t open_device(ZqErrCtx* ctx, Zelct* session);
// Closes the output and forgets its work area.
int32_t close_device(ZqErrCtx* ctx, Zelct* session);
// The environment's settings and the printer information's log and preview
// settings, before the open's first logs.
void apply_log_settings(Zelct* session);
// The device settings and the session's field lists, once the device is open.
int32_t finish_device_settings(ZqErrCtx* ctx, Zelct* session);


// The write kind of the control record's access code (0 for none).
uint8_t check_request(ZqErrCtx* ctx, Zelct* session, forms::ZelpCtlRec* ctlrec);
// Changes to the control record's form when it names one.
int32_t change_form(ZqErrCtx* ctx, Zelct* session, forms::ZelpCtlRec* ctlrec);
// Takes the page settings and line table of the form now current.
int32_t form_setup(ZqErrCtx* ctx, Zelct* session);
// Reads an input field of the current form (an identification or a bar code).
int32_t read_record(ZqErrCtx* ctx, Zelct* session, forms::ZelpCtlRec* ctlrec);
// Writes the data record the control record names.
int32_t write_record(ZqErrCtx* ctx, Zelct* session, forms::ZelpCtlRec* ctlrec);
// Runs the control word of a "CT" record (XML words through the XML output control).
int32_t write_control_record(ZqErrCtx* ctx, Zelct* session, forms::ZelpCtlRec* ctlrec);
// Skips the page, starting a page that had no output first.
int32_t page_skip(ZqErrCtx* ctx, Zelct* session);
// Ends pending device output (device control 6) before a read or write.
int32_t flush_pending_output(ZqErrCtx* ctx, Zelct* session);
// Frees the data writes' tables and the session's character and glyph tables.
void free_character_tables(Zelct* session);

}  // namespace formengine
