/*
 * Turns a message number and its inserts into text and shows it in a message box or on the
 * standard output, as the process-wide options say. preview_message_box gets its text from
 * message_text, which looks up the template and fills the marks from left to right, and takes the
 * prompt, buttons and "yes" answer from the message kind. A flag shared by the calls lets only one
 * message be shown at a time.
 */
#include "forms/preview/messages/preview_messages.h"

#include <cstdio>
#include <cstring>
#include <iostream>

#include "forms/preview/command_line/preview_options.h"
#include "platform/os/messages/message_box.h"

namespace printpreview {
namespace {

struct MessageEntry {
  int id;
  const char* text;
};

// Inserts are matched to the marks by position alone and the compiler does not check them, so a
// changed mark means changing the callers of that id too. The ERR of kMsgEngineError is a text,
// while those of the file messages are numbers.
constexpr MessageEntry kMessages[] = {
    {kMsgAlreadyRunning, "Has already been carried out by printing Preview Command.\n"},
    {kMsgBadOption, "There is a mistake in the start option.\n"},
    {kMsgNotFound, "%S isn't found.\n"},
    {kMsgFileInUse, "%S is using it with other application.\n"},
    {kMsgNoMemory, "It is short of the memory.\n"},
    {kMsgOpenFailed, "It failed in opening of %S.\n   [file=%S]\n   [ERR=%D]"},
    {kMsgInputOutputError, "The input-and-output error occurred in %S.\n   [file=%S]\n   [ERR=%D]"},
    {kMsgEngineError, "The error occurred in Zeld.\n   [%S (ERR=%S) ]"},
    {kMsgLibraryLink, "The error occurred by the link of a library.\n   [library= %S]\n   [Error Code= %D]"},
    {kMsgMissingFunction, "A non-supported function exists.\n   [function= %S]\n   [Error Code = %D]"},
    {kMsgNotOpened, "Opening is not performed.\n   [function= %S]"},
    {kMsgBadLogData, "The error was found in log data.\n   [offset=%X]"},
    {kMsgNoPage, "The preview cannot be done. There is no page.\n"},
    {kMsgFileAccess, "The access error of %S.\n"},
    {kMsgNoPageFile, "There is no EMF file.\n"},
    {kMsgPageFileMissing, "There is not the %Dth-page EMF file.\n"},
    {kMsgInsideError, "Inside error (CODE:%S,MSG:%S)\n"},
    {kMsgFolderNotFound, "Directory %S is not found.\n"},
    {kMsgFolderAccess, "The access error of a directory %S.\n"},
};

const char* message_template(int id) {
  for (const MessageEntry& entry : kMessages) {
    if (entry.id == id) return entry.text;
  }
  return nullptr;
}

// Does not fail on a wrong insert: a missing one gives nothing, a number for %S gives an empty
// text, and a text for a number form counts as 0. Numbers are cut to 32 bits before they are
// written.
std::string insert_text(char form, const MessageInsert* insert) {
  if (insert == nullptr) return {};
  if (form == 'S') return std::holds_alternative<std::string>(*insert) ? std::get<std::string>(*insert) : std::string();
  int64_t number = std::holds_alternative<int64_t>(*insert) ? std::get<int64_t>(*insert) : 0;
  char buffer[32];
  if (form == 'D') {
    // A sign column: a blank before zero and positive numbers.
    std::snprintf(buffer, sizeof buffer, "% d", static_cast<int32_t>(number));
  } else if (form == 'A') {
    std::snprintf(buffer, sizeof buffer, "%u", static_cast<uint32_t>(number));
  } else {
    std::snprintf(buffer, sizeof buffer, "%08X", static_cast<uint32_t>(number));
  }
  return buffer;
}

struct Answer {
  const char* prompt;
  platform::os::BoxButtons buttons;
  platform::os::BoxAnswer yes;
};

// Pairs the box buttons with the answer that counts as "yes". kOk has no prompt, so on the
// standard output such a message does not wait for input.
Answer answer_of(MessageKind kind) {
  using platform::os::BoxAnswer;
  using platform::os::BoxButtons;
  switch (kind) {
    case MessageKind::kRetryCancel:
      return {"Retry(Y) or Cancel(N) ->", BoxButtons::kRetryCancel, BoxAnswer::kRetry};
    case MessageKind::kOkCancel:
      return {"OK(Y) or Cancel(N) ->", BoxButtons::kOkCancel, BoxAnswer::kOk};
    case MessageKind::kYesNo:
      return {"Y or N ->", BoxButtons::kYesNo, BoxAnswer::kYes};
    case MessageKind::kOk:
      break;
  }
  return {nullptr, BoxButtons::kOk, BoxAnswer::kOk};
}

// True while a message is on show. A message box may let other window messages run, and a second
// message asked for meanwhile is dropped.
bool showing = false;

}  // namespace

std::string message_text(int id, std::initializer_list<MessageInsert> inserts) {
  const char* text = message_template(id);
  if (text == nullptr) return {};
  std::string result;
  const MessageInsert* next = inserts.begin();
  for (const char* p = text; *p != '\0'; ++p) {
    // Looking at p[1] stays inside the text, since at the last character it is the closing zero. A
    // "%" before any other letter is copied as it stands.
    if (p[0] == '%' && (p[1] == 'S' || p[1] == 'D' || p[1] == 'A' || p[1] == 'X')) {
      result += insert_text(p[1], next != inserts.end() ? next++ : nullptr);
      ++p;
    } else {
      result += *p;
    }
  }
  return result;
}

int preview_message_box(int id, MessageKind kind, std::initializer_list<MessageInsert> inserts, bool information) {
  const PreviewCommandLine& opts = options();
  // A message that is not shown counts as answered with "yes", so a caller that asks a question
  // goes on as if the user had agreed.
  if (opts.quiet_mode || showing) return 0;
  showing = true;
  std::string text = message_text(id, inserts);
  Answer answer = answer_of(kind);
  bool yes = true;
  if (opts.message_boxes) {
    platform::os::BoxStyle style;
    style.buttons = answer.buttons;
    style.icon = information ? platform::os::BoxIcon::kInformation : platform::os::BoxIcon::kWarning;
    style.topmost = true;
    yes = platform::os::message_box(text, "printpreview", style) == answer.yes;
  } else {
    std::cout << text << std::flush;
    if (answer.prompt != nullptr) {
      std::cout << answer.prompt << std::flush;
      int c = std::getchar();
      // Anything but Y or y is a "no", the end of the input included.
      yes = c == 'Y' || c == 'y';
    }
  }
  // Has to be reached once showing is set; a return placed before it would silence the later
  // messages.
  showing = false;
  return yes ? 0 : 1;
}

void inside_error(const char* code, const char* place) {
  preview_message_box(kMsgInsideError, MessageKind::kOk, {std::string(code), std::string(place)});
}

}  // namespace printpreview
