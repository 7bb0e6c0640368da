// The runtime initialization file as the environment setup tool edits it:
// lines "name=value" in a common section and named sections "[name]", in the
// ANSI code page or in UTF-8 with a byte-order mark. Loading reads it into
// the in-memory form below; an edit changes one line (or removes one
// section) and keeps every other byte of the file as it was.
//
// Failures are shown as message boxes with the setup library's texts and
// answered with -1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace envsetup {

inline constexpr int32_t kAnsiFile = 0;
inline constexpr int32_t kUtf8File = 65001;
inline constexpr int32_t kNoFile = -1;

struct ZevEntry {
  std::u16string text;  // name "=" value, as a list shows it
  std::u16string name;
  std::u16string value;
  int32_t inFile = 0;   // 1: a line of this name is in the file
};

struct ZevSection {
  std::u16string name;  // empty for the common section
  int32_t modified = 0;
  std::vector<ZevEntry> entries;           // file order, new ones appended
  std::vector<ZevEntry> pendingDeletions;  // removed here, still in the file
};

struct RuntimeInitializationFile {
  int32_t codePage = kNoFile;
  ZevSection common;
  std::list<ZevSection> sections;  // in the order first met
};

enum class ZevEditMode : int { SET = 0, DELETE_ENTRY = 1, DELETE_SECTION = 2 };

// The encoding of a file image: -1 for a UTF-16 or UTF-32 byte-order mark,
// 65001 for EF BB BF (data and length then advanced past it), else 0.
int yZevCodePage(const unsigned char*& data, size_t& length);

// Loads `file_name` into `file` (emptied first). 0 when a file is open for
// editing (possibly empty, or new and not yet written), -1 when not. A file
// that does not exist is not created: the user chooses its encoding (Yes:
// ANSI, No: UTF-8, Cancel: no file).
int yZevLoad(std::u16string_view file_name, RuntimeInitializationFile& file);

// One edit of the file: section, entry and value are bytes in the file's
// encoding (`code_page`); an empty section is the common section. The file is
// rewritten as a whole in one step (a failure leaves it as it was). 0 on
// success, -1 on failure or when DELETE_ENTRY finds no line.
int yZevEdit(std::u16string_view file_name, int32_t code_page, std::string_view section, std::string_view entry,
             std::string_view value, ZevEditMode mode);

// Whether `text` can be written in the file's encoding; when it cannot,
// message 138 is shown.
bool yZevToFileCode(int32_t code_page, std::u16string_view text);

// The bytes of `text` in the file's encoding, or nothing after message 138.
bool file_bytes(int32_t code_page, std::u16string_view text, std::string& bytes);

// A name read from the file (bytes) against a wanted name, without regard to
// the case of A-Z: on the bytes for the ANSI code page (by characters), on
// UTF-16 for UTF-8.
bool yZevCompare(int32_t code_page, std::string_view file_name_bytes, std::string_view wanted,
                 std::u16string_view wanted_utf16);

}  // namespace envsetup
