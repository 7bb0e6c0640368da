// The failure the print log recorded while copying or writing for the
// session (read in preview trace mode), as the session's error.
#pragma once

#include <cstdint>

#include "forms/engine/result/error_context.h"

namespace formengine {

// True when the log recorded a failure since its error state was last
// cleared; the error is then set by its class: no space "20" with
// `detail_space`, no memory "21" with `detail_memory`, else "18" with
// `detail_other`.
bool log_failed(ZqErrCtx* ctx, uint16_t detail_space, uint16_t detail_memory, uint16_t detail_other,
                const char* text);

}  // namespace formengine
