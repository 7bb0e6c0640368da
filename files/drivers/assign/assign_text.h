// Reading an ASSIGN value: the text after the file name chooses a file
// system (a keyword) or native options (BSAM, DUMMY, MOD, CONCAT, ...).
// These functions only read text; the file-system choice applies them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace recdrivers {

// FileControlBlock.file_system_flags
inline constexpr uint8_t kFileSystemNative = 0x00;
inline constexpr uint8_t kFileSystemIsam = 0x80;      // keyword XDM
inline constexpr uint8_t kFileSystemBtrieve = 0x20;   // keyword BTRV
inline constexpr uint8_t kFileSystemHandler = 0x08;   // keyword EXFH
inline constexpr uint8_t kFileSystemPipe = 0x04;      // a pipe name

// FileControlBlock.assign_options
inline constexpr uint8_t kAssignMod = 0x80;
inline constexpr uint8_t kAssignConcat = 0x40;
inline constexpr uint8_t kAssignBsam = 0x10;
inline constexpr uint8_t kAssignLfs = 0x08;
inline constexpr uint8_t kAssignLbsam = 0x04;
inline constexpr uint8_t kAssignDummy = 0x02;

// FileDescriptionBlock.name_kind (low four bits; the high four name a
// standard stream).
inline constexpr uint8_t kNameFileIdentifier = 0;
inline constexpr uint8_t kNameOwn = 1;
inline constexpr uint8_t kNamePrinter = 2;
inline constexpr uint8_t kNameLiteral = 3;
inline constexpr uint8_t kNameDataName = 4;

// The organization code of a description's first byte (bits 2-7).
inline uint8_t organization_code(uint8_t description_byte) { return description_byte & 0xFC; }

// The first comma that stands outside double quotes, or npos.
size_t first_unquoted_comma(std::string_view text);

// The text without its trailing spaces and NULs.
std::string_view without_trailing_spaces_and_nuls(std::string_view text);

// A value that names a named pipe: "\\server\pipe\..." (the word pipe in
// lower case, after the first pair of backslashes and the next backslash).
bool is_pipe_name(std::string_view value);

// The file-system keyword after the first comma. `file_system` is 0 when the
// word matches no keyword that fits the organization; `dummy` is set when
// an EXFH value of a file-identifier ends in DUMMY (a native dummy file).
struct KeywordChoice {
  uint8_t file_system = kFileSystemNative;
  bool dummy = false;
};
KeywordChoice read_file_system_keyword(std::string_view after_comma, uint8_t name_kind, uint8_t organization);

// The native options of a value with its file name in front: the file
// name's length and the option flags, or nothing when the value is invalid
// (INV-ASSIGN).
struct AssignOptions {
  size_t name_length = 0;
  uint8_t flags = 0;
  uint16_t concatenation_count = 0;
};
std::optional<AssignOptions> read_assign_options(std::string_view text, uint8_t name_kind, uint8_t organization);

// The ")" that closes a list opened before `from`, outside double quotes,
// or npos.
size_t closing_parenthesis(std::string_view text, size_t from);

// The names of the CONCAT(...) list in a value, in order, empty ones
// included (two blanks in a row leave an empty name between them). A list
// cut short by a NUL before its ")" loses its last name.
std::vector<std::string_view> concatenation_names(std::string_view text);

}  // namespace recdrivers
