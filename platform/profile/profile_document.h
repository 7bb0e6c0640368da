// The in-memory form of one profile file (an ODBC information file, a
// communication definition file): sections of entries in file order, loaded
// once, edited, and written back whole.
//
// Headers and key lines are written back in normal form ("[name]",
// "key=value"); comments and other lines are kept as read, in place. A file
// is ANSI (the COBPLAT_ANSI_CODEPAGE code page, no mark) or UTF-8 with the
// mark EF BB BF; UTF-16 and UTF-32 files are refused.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/files/file_version.h"
#include "platform/profile/com_result.h"

namespace platform::profile {

inline constexpr uint32_t kAnsiCodePage = 0;
inline constexpr uint32_t kUtf8CodePage = 65001;

// ProfileOpen's answer for a file with a UTF-16 or UTF-32 byte-order mark.
inline constexpr Result kWideFileRefused = 1;

// The key of a verbatim entry (a comment or other line kept as read).
inline constexpr std::u16string_view kVerbatimKey = u";";

struct ProfileEntry {
  std::u16string key;
  std::u16string value;  // a verbatim entry: the whole line
};

struct ProfileSection {
  std::u16string name;  // empty: the unnamed section before the first header
  std::vector<ProfileEntry> entries;
};

// What the file on disk was when it was last read or written, so that a
// change by another program can be seen before it would be overwritten.
struct FileIdentity {
  std::optional<platform::os::FileVersion> version;  // nothing: no file
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity identity_of(const std::string& path);

struct ProfileDocument {
  std::vector<ProfileSection> sections;  // the unnamed section first
  std::u16string fileName;
  uint32_t codePage = kAnsiCodePage;
  FileIdentity loaded;  // the file as last read or written
};

// 0: `document` holds the file and `code_page` is 0 or 65001.
// kWideFileRefused: a UTF-16/UTF-32 mark. Else the error's result.
Result ProfileOpen(std::u16string_view path, std::unique_ptr<ProfileDocument>& document, uint32_t& code_page);

// The document of a file's bytes, as ProfileOpen reads them (the encoding
// told by the first bytes); `document`'s name and identity are left as
// they are.
Result ProfileRead(std::string_view bytes, ProfileDocument& document);

// The bytes ProfileSave writes: 1113 for a character the code page cannot
// hold; E_INVALIDARG for a document that ProfileRead would not read back
// from them as it stands (a section name, key or value that begins or
// ends with a bracket, holds a line end or a "=" where it would move the
// line's parts, a section with an empty name after the first, a verbatim
// line that would read as a header or key line, ...).
Result ProfileText(const ProfileDocument& document, uint32_t code_page, std::string& text);

// True when both documents hold the same sections (names, and entries'
// keys and values, in order), an unnamed first section without entries
// counting as none.
bool SameProfileContent(const ProfileDocument& left, const ProfileDocument& right);

// The first entry of `key` in the first section named `section`, without
// quotation marks; `default_value` when the section has no such key; empty
// when there is no such section. At most capacity - 1 characters and a NUL
// are stored; the answer is the number of characters (0 on failure).
uint32_t ProfileGetString(const ProfileDocument* document, std::u16string_view section, std::u16string_view key,
                          const char16_t* default_value, char16_t* buffer, uint32_t capacity);

// Every entry of the first section named `section` as key "=" value and a
// NUL each, then a second NUL; the answer counts every NUL. A list that does
// not fit is cut and ends with two NULs (answer capacity - 2); 0 when the
// section is missing.
uint32_t ProfileGetSection(const ProfileDocument* document, std::u16string_view section, char16_t* buffer,
                           uint32_t capacity);

// Sets the first entry of the key (which takes the key's letter case) or
// appends one; a missing section is appended. 1 done, 0 failed.
int ProfileWriteString(ProfileDocument* document, std::u16string_view section, std::u16string_view key,
                       std::u16string_view value);

// Writes the whole document (ProfileText, whose errors it answers) to
// `path` (which becomes its file name) in the code page. The target is
// replaced in one step by a file written and flushed beside it
// (platform/os/files/file_replace.h; the owner's bits only, 0600 for a new
// file: it holds sealed passwords); a target with other hard links is
// refused with EMLINK's result unless COBPLAT_REPLACE_LINKED_FILES is "1".
// On failure the target stays as it was.
Result ProfileSave(ProfileDocument* document, std::u16string_view path, uint32_t code_page);

// True when the file at the document's name is no longer the one the
// document last read or wrote (changed, replaced, created or removed).
bool ProfileChangedOnDisk(const ProfileDocument* document);

void ProfileClose(std::unique_ptr<ProfileDocument>& document);

}  // namespace platform::profile
