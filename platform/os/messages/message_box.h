// Message boxes without a desktop. A box writes its caption and text to
// standard error and, when COBPLAT_MSGBOX_FILE names a file, appends one line
//   caption|icon|topmost-or-normal|text
// to it. The answer is the button named by COBPLAT_MSGBOX_ANSWER (OK, CANCEL,
// ABORT, RETRY, IGNORE, YES, NO) when the box has it, else its first button.
// COBPLAT_MSGBOX_ANSWERS ("YES,NO,YES") answers box after box in order and
// goes before COBPLAT_MSGBOX_ANSWER while it lasts: each box takes its first
// name and leaves the rest in the variable.
// With a desktop (a box presenter installed by the window layer) a box no
// setting answers is shown there and answered by the person's click.
// Texts are UTF-8; the line on standard error is in the user's code set
// (user_locale.h), the message file's line as given.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::os {

enum class BoxButtons { kOk, kOkCancel, kAbortRetryIgnore, kYesNoCancel, kYesNo, kRetryCancel };
enum class BoxIcon { kNone, kError, kWarning, kInformation, kQuestion };
enum class BoxAnswer { kOk = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7 };

struct BoxStyle {
  BoxButtons buttons = BoxButtons::kOk;
  BoxIcon icon = BoxIcon::kNone;
  bool topmost = false;
};

BoxAnswer message_box(std::string_view text, std::string_view caption, BoxStyle style);
// The same for texts in the ANSI code page (the program's code), which the
// box shows converted.
BoxAnswer ansi_message_box(std::string_view text, std::string_view caption, BoxStyle style);

// Shows a box on a desktop and waits for the answer; nothing when there is
// no desktop to show it on (the box then takes its first button).
using BoxPresenter = std::optional<BoxAnswer> (*)(std::string_view text, std::string_view caption, BoxStyle style);
void set_box_presenter(BoxPresenter presenter);

// True when a question in a box has someone to answer it: a desktop shows
// boxes (a presenter is installed), or COBPLAT_MSGBOX_ANSWER or
// COBPLAT_MSGBOX_ANSWERS gives the answer. A program that may run in a batch
// job asks only then, so that no one is asked who is not there.
bool box_can_be_answered();

// A text as standard error shows it: its line breaks (CR LF) become the
// line feed alone that Linux tools expect.
std::string line_feed_breaks(std::string_view text);

}  // namespace platform::os
