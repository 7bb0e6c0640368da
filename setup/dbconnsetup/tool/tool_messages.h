// Message boxes of the setup tool: its numbered messages with the icon and
// caption each one takes, and the text of a failed file operation.
#pragma once

#include <cstdint>

#include "platform/os/messages/message_box.h"
#include "platform/profile/com_result.h"

namespace dbconnsetup {

// The profile document library the tool edits its file with.
namespace profile = platform::profile;

// Shows message `text_id` with its caption (50011, 60816 for 60814, 50012
// for 60122) and icon (error for 60112-60114, 60119, 60120; information for
// 60160; warning for the others) unless `style` names one.
platform::os::BoxAnswer ShowMessage(uint32_t text_id, platform::os::BoxStyle style = {});

// The text of a result: 60822 for the Windows error 1113, else the
// system's own text of the error in the user's locale.
void ShowSystemError(profile::Result code);

}  // namespace dbconnsetup
