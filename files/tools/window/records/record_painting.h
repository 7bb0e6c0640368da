// Painting of the record window: the status line, the column header and
// the dump lines with the key of reference highlighted and a pending digit
// at the caret.
#pragma once

#include <cstdint>
#include <string>

#include "files/tools/window/records/record_window_state.h"

namespace filetoolwin {

// The status line's text before it is padded: organization, record number
// and lengths, and the input mode where typing is possible.
std::string record_status_text(const RecordWindow& window);

void paint_record_window(RecordWindow& window);

}  // namespace filetoolwin
