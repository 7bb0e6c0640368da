// The flags word of the original system's message box call (buttons in the
// low four bits, the icon in the next four, the modality and "top-most"
// bits), as callers that pass it through hand it over.
#pragma once

#include <cstdint>

#include "platform/os/messages/message_box.h"

namespace platform::os {

inline constexpr uint32_t kBoxOk = 0x0;
inline constexpr uint32_t kBoxOkCancel = 0x1;
inline constexpr uint32_t kBoxAbortRetryIgnore = 0x2;
inline constexpr uint32_t kBoxYesNoCancel = 0x3;
inline constexpr uint32_t kBoxYesNo = 0x4;
inline constexpr uint32_t kBoxRetryCancel = 0x5;
inline constexpr uint32_t kBoxIconStop = 0x10;
inline constexpr uint32_t kBoxIconQuestion = 0x20;
inline constexpr uint32_t kBoxIconExclamation = 0x30;
inline constexpr uint32_t kBoxIconInformation = 0x40;
inline constexpr uint32_t kBoxTaskModal = 0x2000;
inline constexpr uint32_t kBoxTopmost = 0x40000;

// The style of a flags word; unknown button or icon values give OK and no
// icon.
BoxStyle box_style_from_flags(uint32_t flags);

}  // namespace platform::os
