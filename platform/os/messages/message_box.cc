/*
 * Reports a message box as text and picks its answer. The message goes to stderr and, when a file
 * is set, onto that file as one more record; then the answer is sought in the list of names, the
 * single-name setting and the registered presenter, in that order. When none of them gives a
 * usable answer, the first button of the box is taken. The list is used up box by box, so the
 * order of calls decides which box gets which name.
 */
#include "platform/os/messages/message_box.h"

#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/os/codepages/user_locale.h"
#include "platform/os/settings/settings.h"

namespace platform::os {
namespace {

struct ButtonName {
  BoxAnswer answer;
  std::string_view name;
};

constexpr ButtonName kButtonNames[] = {
    {BoxAnswer::kOk, "OK"},       {BoxAnswer::kCancel, "CANCEL"}, {BoxAnswer::kAbort, "ABORT"},
    {BoxAnswer::kRetry, "RETRY"}, {BoxAnswer::kIgnore, "IGNORE"}, {BoxAnswer::kYes, "YES"},
    {BoxAnswer::kNo, "NO"},
};

// The spans point at static arrays and so outlive the call. Order matters: the first entry is also
// the fallback answer, which makes it abort for abort, retry, ignore.
std::span<const BoxAnswer> buttons_of(BoxButtons buttons) {
  static constexpr BoxAnswer ok[] = {BoxAnswer::kOk};
  static constexpr BoxAnswer ok_cancel[] = {BoxAnswer::kOk, BoxAnswer::kCancel};
  static constexpr BoxAnswer abort_retry_ignore[] = {BoxAnswer::kAbort, BoxAnswer::kRetry,
                                                     BoxAnswer::kIgnore};
  static constexpr BoxAnswer yes_no_cancel[] = {BoxAnswer::kYes, BoxAnswer::kNo, BoxAnswer::kCancel};
  static constexpr BoxAnswer yes_no[] = {BoxAnswer::kYes, BoxAnswer::kNo};
  static constexpr BoxAnswer retry_cancel[] = {BoxAnswer::kRetry, BoxAnswer::kCancel};
  switch (buttons) {
    case BoxButtons::kOk: return ok;
    case BoxButtons::kOkCancel: return ok_cancel;
    case BoxButtons::kAbortRetryIgnore: return abort_retry_ignore;
    case BoxButtons::kYesNoCancel: return yes_no_cancel;
    case BoxButtons::kYesNo: return yes_no;
    case BoxButtons::kRetryCancel: return retry_cancel;
  }
  return ok;
}

std::string_view icon_name(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::kNone: return "none";
    case BoxIcon::kError: return "error";
    case BoxIcon::kWarning: return "warning";
    case BoxIcon::kInformation: return "information";
    case BoxIcon::kQuestion: return "question";
  }
  return "none";
}

// The first name of COBPLAT_MSGBOX_ANSWERS, which keeps the rest for the
// boxes that follow (and is removed with its last name).
std::optional<std::string> next_listed_answer() {
  // Reading the list and writing back its rest must be one step, or two threads could take the
  // same name.
  static std::mutex mutex;
  std::lock_guard hold(mutex);
  auto list = setting("MSGBOX_ANSWERS");
  if (!list || list->empty()) return std::nullopt;
  // "YES,NO" gives YES and leaves "NO"; the next call finds no comma, gives NO and removes the
  // variable.
  size_t comma = list->find(',');
  std::string name = list->substr(0, comma);
  if (comma == std::string::npos) {
    unsetenv("COBPLAT_MSGBOX_ANSWERS");
  } else {
    setenv("COBPLAT_MSGBOX_ANSWERS", list->substr(comma + 1).c_str(), 1);
  }
  return name;
}

std::atomic<BoxPresenter> box_presenter{nullptr};

BoxAnswer chosen_answer(std::string_view text, std::string_view caption, BoxStyle style) {
  auto offered = buttons_of(style.buttons);
  auto wanted = next_listed_answer();
  if (!wanted) wanted = setting("MSGBOX_ANSWER");
  // A box no setting answers is the person's to answer when there is a desktop.
  if (BoxPresenter presenter = box_presenter.load(); !wanted && presenter != nullptr) {
    if (auto answer = presenter(text, caption, style)) return *answer;
  }
  if (wanted) {
    for (const auto& button : kButtonNames) {
      if (button.name != *wanted) continue;
      // A known name counts only if this box offers it: "NO" for a box with OK and Cancel falls
      // through to OK. Names are compared exactly, so "yes" matches nothing.
      for (BoxAnswer answer : offered) {
        if (answer == button.answer) return answer;
      }
    }
  }
  return offered.front();
}

}  // namespace

std::string line_feed_breaks(std::string_view text) {
  std::string out(text);
  // Only the carriage return goes, so "a\r\nb" becomes "a\nb" and a lone one stays. The search
  // resumes at the line feed that moved into its place.
  for (size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at)) out.erase(at, 1);
  return out;
}

// Only stderr gets the converted text with plain line feeds; the file and the presenter receive
// text and caption as they were passed in.
BoxAnswer message_box(std::string_view text, std::string_view caption, BoxStyle style) {
  std::string shown = user_text_from_utf8(line_feed_breaks(text));
  std::string caption_shown = user_text_from_utf8(caption);
  std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(caption_shown.size()), caption_shown.data(),
               static_cast<int>(shown.size()), shown.data());
  // Opened for appending and closed again for each box, so records pile up across calls. If it
  // cannot be opened, the box is still answered.
  if (auto path = setting("MSGBOX_FILE"); path && !path->empty()) {
    if (std::FILE* file = std::fopen(path->c_str(), "a")) {
      auto icon = icon_name(style.icon);
      std::fprintf(file, "%.*s|%.*s|%s|%.*s\n", static_cast<int>(caption.size()), caption.data(),
                   static_cast<int>(icon.size()), icon.data(), style.topmost ? "topmost" : "normal",
                   static_cast<int>(text.size()), text.data());
      std::fclose(file);
    }
  }
  return chosen_answer(text, caption, style);
}

BoxAnswer ansi_message_box(std::string_view text, std::string_view caption, BoxStyle style) {
  return message_box(ansi_to_utf8_or_same(text), ansi_to_utf8_or_same(caption), style);
}

void set_box_presenter(BoxPresenter presenter) { box_presenter.store(presenter); }

// The result can change between boxes, since taking the last listed name removes that setting.
bool box_can_be_answered() {
  if (box_presenter.load() != nullptr) return true;
  for (const char* name : {"MSGBOX_ANSWERS", "MSGBOX_ANSWER"}) {
    if (auto answer = setting(name); answer && !answer->empty()) return true;
  }
  return false;
}

}  // namespace platform::os
