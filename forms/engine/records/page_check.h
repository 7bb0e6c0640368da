// The page check request of a control record: what is checked (the
// record's control word: blanks a page, "PT" a partition of the form, "PG"
// pages, "FR" forms) and how (the request's type and value).
#pragma once

#include <cstdint>

#include "forms/engine/session/session_block.h"

extern "C" {
// 0, or -1 with "24" 0x0040 (a partition the form lacks), "26" 0x3047 (an
// unknown control word) or "26" 0x3049 (an unknown type, or type 2 with
// value 0). The state goes to the session's records.
int32_t zqccm402_SetCheckData(ZqErrCtx* ctx, formengine::Zelct* s, const char* word, const char* partition,
                              int32_t type, int32_t value);
}
