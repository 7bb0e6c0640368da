// The message service of printpreview: numbered messages with inserts,
// shown as message boxes (-w), written to the standard output, or not at
// all (-m).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>

namespace printpreview {

// Message ids.
inline constexpr int kMsgAlreadyRunning = 1003;
inline constexpr int kMsgBadOption = 1004;
inline constexpr int kMsgNotFound = 1007;
inline constexpr int kMsgFileInUse = 1008;
inline constexpr int kMsgNoMemory = 1011;
inline constexpr int kMsgOpenFailed = 1012;
inline constexpr int kMsgInputOutputError = 1014;
inline constexpr int kMsgEngineError = 1020;
inline constexpr int kMsgLibraryLink = 1030;
inline constexpr int kMsgMissingFunction = 1031;
inline constexpr int kMsgNotOpened = 1035;
inline constexpr int kMsgBadLogData = 1040;
inline constexpr int kMsgNoPage = 1050;
inline constexpr int kMsgNoPageFile = 1505;
inline constexpr int kMsgPageFileMissing = 1506;
inline constexpr int kMsgFileAccess = 1504;
inline constexpr int kMsgInsideError = 1508;
inline constexpr int kMsgFolderNotFound = 1509;
inline constexpr int kMsgFolderAccess = 1510;

enum class MessageKind { kOk = 0, kRetryCancel = 1, kOkCancel = 2, kYesNo = 3 };

// An insert: a text for %S, a number for %D, %A and %X.
using MessageInsert = std::variant<std::string, int64_t>;

// The text of message `id` with its inserts put in; empty for an unknown id.
std::string message_text(int id, std::initializer_list<MessageInsert> inserts);

// Shows message `id`; 1 when the answer is not the kind's "yes", else 0
// (also 0 when nothing is shown). `information` uses the information icon
// instead of the warning icon.
int preview_message_box(int id, MessageKind kind, std::initializer_list<MessageInsert> inserts,
                        bool information = false);

// Message 1508 with an internal error code and the place it names.
void inside_error(const char* code, const char* place);

}  // namespace printpreview
