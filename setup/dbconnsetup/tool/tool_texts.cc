#include "setup/dbconnsetup/tool/tool_texts.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace dbconnsetup {
namespace {

constexpr std::pair<uint32_t, std::string_view> kTexts[] = {
    {kCaptionMessage, "Message"},
    {kCaptionDefaultConnection, "Default Connection Information"},
    {kMessageSpecifyFileName, "Please specify file name."},
    {kMessageCloseFailed, "Closing the file is failed."},
    {kMessageCloseCreatedFailed, "Closing the created file is failed."},
    {kMessageCreateFailed, "Creating the file is failed."},
    {kMessageExistCheckFailed, "File exist check is failed."},
    {kMessageSpecifyDataSource, "Please specify data source name."},
    {kMessageSpecifyServer, "Please specify server name."},
    {kMessageReadTooSmall, "Reading the file information is failed. Reading memory is too small."},
    {kMessageWriteFailed, "Writing the file information is failed."},
    {kMessageQueryTimeout, "Please specify valid value at query timeout."},
    {kMessageServerNotExist, "The server name is not exist."},
    {kMessageCursorLibraryEnabled,
     "To enable using the \"Cursor Library,\" specify \"Values\" for concurrent execution of cursors, and "
     "\"Static\" for the type of cursors."},
    {kMessageCursorLibraryNeeds,
     "To use the Cursor Library, specify \"Values\" for concurrent execution of cursors, and \"Static\" for the "
     "type of cursors."},
    {kMessageSpecifyServerAndDataSource, "Please specify server name and data source name."},
    {kMessageCreatedNewFile, "Created new file."},
    {kTitleAnsi, "COBOL ODBC Setup : ODBC information"},
    {kFileFilter, "File(*.INF)!*.INF!All File(*.*)!*.*!!"},
    {kHelpFileName, "dbconnsetup.chm"},
    {kMessageCreateQuestion,
     "There is not specified file. A new file will be created.\n\nWould you like to create ANSI code page "
     "file?\n\n  [YES] ANSI code page file is created.\n  [NO]  UTF-8(with BOM) file is created."},
    {kTitleUtf8, "COBOL ODBC Setup : ODBC information(UTF-8)"},
    {kCaptionCodeQuestion, "Determination of character-code"},
    {kMessageCodeNotSupported, "The character-code not supported was detected."},
    {kMessageUnicodeCharacter, "Unicode character was specified."},
    {kMessageChangedOnDisk,
     "The file was changed by another program after it was read. Saving replaces those changes.\n\n"
     "Would you like to save?"},
};

}  // namespace

std::string_view tool_text(uint32_t id) {
  auto found = std::find_if(std::begin(kTexts), std::end(kTexts), [id](const auto& text) { return text.first == id; });
  return found == std::end(kTexts) ? std::string_view() : found->second;
}

}  // namespace dbconnsetup
