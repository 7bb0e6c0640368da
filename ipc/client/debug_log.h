// The debug log "cobcicl.log": a time-stamped line per notable event, in
// the process's current folder, written only when @ZEV_CIDEBUGOUT is "YES".
// An entry that cannot be written is lost without a word.
#pragma once

namespace ipcclient {

void debug_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ipcclient
