#include "setup/dbconnsetup/tool/tool_messages.h"

#include <cstring>
#include <string>

#include "platform/os/errors/windows_error.h"
#include "setup/dbconnsetup/tool/tool_texts.h"

namespace dbconnsetup {
namespace {

platform::os::BoxIcon icon_of(uint32_t text_id) {
  switch (text_id) {
    case kMessageCloseFailed:
    case kMessageCloseCreatedFailed:
    case kMessageCreateFailed:
    case kMessageReadTooSmall:
    case kMessageWriteFailed:
      return platform::os::BoxIcon::kError;
    case kMessageCreatedNewFile:
      return platform::os::BoxIcon::kInformation;
    default:
      return platform::os::BoxIcon::kWarning;
  }
}

uint32_t caption_of(uint32_t text_id) {
  if (text_id == kMessageCreateQuestion) return kCaptionCodeQuestion;
  if (text_id == kMessageServerNotExist) return kCaptionDefaultConnection;
  return kCaptionMessage;
}

// The system's text of a Windows error number: that of the first system
// error number that maps to it.
std::string system_text(uint32_t error) {
  for (int number = 1; number < 134; ++number) {
    if (platform::os::windows_error_from_errno(number) == error) return strerror(number);
  }
  return "error " + std::to_string(error);
}

}  // namespace

platform::os::BoxAnswer ShowMessage(uint32_t text_id, platform::os::BoxStyle style) {
  if (style.icon == platform::os::BoxIcon::kNone) style.icon = icon_of(text_id);
  return platform::os::message_box(tool_text(text_id), tool_text(caption_of(text_id)), style);
}

void ShowSystemError(profile::Result code) {
  uint32_t error = profile::win32_error_of(code);
  std::string text = error == platform::os::kErrorNoUnicodeTranslation ? std::string(tool_text(kMessageUnicodeCharacter))
                     : error != 0                                      ? system_text(error)
                                                                       : "error " + std::to_string(code);
  platform::os::message_box(text, tool_text(kCaptionMessage), {platform::os::BoxButtons::kOk,
                                                               platform::os::BoxIcon::kError, false});
}

}  // namespace dbconnsetup
