// Formatting the program's messages in the run's language, the system's
// text of an error code, and the boxes that show them under the run's title.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "platform/os/messages/message_box.h"

namespace faultreport {

inline constexpr size_t kMessageUnits = 2600;
inline constexpr size_t kSystemTextUnits = 1040;

// The message `id` with its inserts in the run's language, as UTF-8; a
// message that cannot be formatted is a fatal system error.
std::string format_report_message(uint32_t id, std::span<const std::u16string> inserts);
std::string format_report_message(uint32_t id, std::initializer_list<std::u16string> inserts = {});

// The system's text for an error code (errno) as one line.
std::u16string format_system_message(uint32_t code);

// "%08X" of a code, as the message inserts show numbers.
std::u16string hex8(uint32_t code);

// A box under the run's title, always topmost (the service notification of
// the original has no other meaning here).
platform::os::BoxAnswer show_box(const std::string& text, platform::os::BoxIcon icon,
                                 platform::os::BoxButtons buttons = platform::os::BoxButtons::kOk);

// The run's title: message 0x40000200 without its line end.
std::string title_text(uint16_t language);

}  // namespace faultreport
