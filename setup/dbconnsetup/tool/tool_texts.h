// The setup tool's strings and messages, in English and Japanese, by the ids
// the program loads them with.
#pragma once

#include <cstdint>
#include <string_view>

namespace dbconnsetup {

enum TextId : uint32_t {
  kCaptionMessage = 50011,
  kCaptionDefaultConnection = 50012,
  kMessageSpecifyFileName = 60111,
  kMessageCloseFailed = 60112,
  kMessageCloseCreatedFailed = 60113,
  kMessageCreateFailed = 60114,
  kMessageExistCheckFailed = 60115,
  kMessageSpecifyDataSource = 60116,
  kMessageSpecifyServer = 60117,
  kMessageReadTooSmall = 60119,
  kMessageWriteFailed = 60120,
  kMessageQueryTimeout = 60121,
  kMessageServerNotExist = 60122,
  kMessageCursorLibraryEnabled = 60123,
  kMessageCursorLibraryNeeds = 60124,
  kMessageSpecifyServerAndDataSource = 60125,
  kMessageCreatedNewFile = 60160,
  kTitleAnsi = 60810,
  kFileFilter = 60811,
  kHelpFileName = 60812,
  kMessageCreateQuestion = 60814,
  kTitleUtf8 = 60815,
  kCaptionCodeQuestion = 60816,
  kMessageCodeNotSupported = 60817,
  kMessageUnicodeCharacter = 60822,
  // This system's own: asked before a save would overwrite a change that
  // another program made to the file after the tool read it.
  kMessageChangedOnDisk = 60830,
};

// True when the user's language is Japanese (language id 1041): the texts
// and dialogs are then the Japanese versions.
bool japanese_user();

// The text of a string or message id (UTF-8) in the user's language;
// empty for an unknown id.
std::string_view tool_text(uint32_t id);

}  // namespace dbconnsetup
