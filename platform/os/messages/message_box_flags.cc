/*
 * Reads the button, icon and topmost parts of a flags word through separate masks, so bits outside
 * them, such as kBoxTaskModal, do not touch the style.
 */
#include "platform/os/messages/message_box_flags.h"

namespace platform::os {

// 0x40034 splits into 0x4, 0x30 and 0x40000: yes and no buttons, the warning icon, topmost.
BoxStyle box_style_from_flags(uint32_t flags) {
  BoxStyle style;
  switch (flags & 0xF) {
    case kBoxOkCancel: style.buttons = BoxButtons::kOkCancel; break;
    case kBoxAbortRetryIgnore: style.buttons = BoxButtons::kAbortRetryIgnore; break;
    case kBoxYesNoCancel: style.buttons = BoxButtons::kYesNoCancel; break;
    case kBoxYesNo: style.buttons = BoxButtons::kYesNo; break;
    case kBoxRetryCancel: style.buttons = BoxButtons::kRetryCancel; break;
    default: style.buttons = BoxButtons::kOk; break;
  }
  switch (flags & 0xF0) {
    case kBoxIconStop: style.icon = BoxIcon::kError; break;
    case kBoxIconQuestion: style.icon = BoxIcon::kQuestion; break;
    case kBoxIconExclamation: style.icon = BoxIcon::kWarning; break;
    case kBoxIconInformation: style.icon = BoxIcon::kInformation; break;
    default: style.icon = BoxIcon::kNone; break;
  }
  style.topmost = (flags & kBoxTopmost) != 0;
  return style;
}

}  // namespace platform::os
