// The end of a sequential file that a killed writer left inside a record,
// cut back to the last whole record before anything is appended.
//
// A session that holds the file alone writes it in blocks (block_io.h):
// full blocks go out as they fill and the last block at the checkpoint
// interval, so its killed process leaves the file ending inside a record.
// While such a session may write, a mark beside the file ("<name>-writing",
// the writer's process id) tells the next OPEN so; a clean CLOSE removes
// it. A mark found by the OPEN that makes the file's first FmFile in a
// process is a dead session's (a live one keeps every other open out):
// the OPEN cuts the torn tail by the file's form, writes "CutTornTail" and
// the file's name into the file manager log, and removes the mark.
// - line files: the units after the last line end (CR, LF, FF or SUB),
//   when they are fewer than a record's characters; a file holding nothing
//   else is cut back to its byte-order mark, if any;
// - fixed-length records: the bytes after the last whole record;
// - variable-length records: a last record whose length runs past the end.
// A variable-length record that runs past the end is damage whoever wrote
// it, so an OPEN for extension cuts it without a mark too. An OPEN that
// shares the file with other processes cuts under the record lock at the
// cut's position, which a live writer appending there holds, and only
// when the file's size did not change meanwhile. A cut that cannot be
// made (an OPEN without the right to write the file) leaves file and mark
// as they are.
#pragma once

#include <string>

#include "files/manager/filekeeper.h"

namespace filekeeper::sequential {

// At the OPEN that made the file's FmFile (not one that empties it), once
// its FmOpen and buffers are set up; `extend` for an OPEN for extension.
FmResultCode cut_torn_tail(bool extend);
// At a successful OPEN that may write a blocked file held by this process
// alone: the mark is made (a mark that cannot be made leaves the session
// without it).
void mark_writing_session();
// At the last CLOSE of the file: the mark goes unless the file could not
// be written whole.
void unmark_writing_session();
// The mark's path for the file of `name`.
std::string writing_mark_path(const std::string& name);

}  // namespace filekeeper::sequential
