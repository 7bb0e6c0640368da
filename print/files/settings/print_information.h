// The print information file and the font table file: where a print file
// finds them, and the one reader of their settings. A key found in the print
// information file wins; else the runtime option of the setting; else the
// built-in default. Values come from users' files and options: every length
// is checked, a damaged file reads as "not there".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct PCB;

namespace printfiles {

inline constexpr const char* kPrintInformationSection = "PrintInformation";

// The longest print information or font table file name a print file keeps.
inline constexpr size_t kSettingsFileNameLimit = 1024;

// The print information file an assignment text names: after its first ",,",
// the text following "INF(" up to ")", a blank, a NUL or the end.
struct FileNameSearch {
  enum class Outcome { kNone, kFound, kTooLong } outcome = Outcome::kNone;
  std::string_view name;                // kFound: inside the searched text
};
FileNameSearch print_information_name(std::string_view text);

// The font table file of a ",FONT(" group after the first ",,": the name up
// to ")", which must be there.
struct FontTableSearch {
  enum class Outcome { kNone, kFound, kNotClosed, kTooLong } outcome = Outcome::kNone;
  std::string_view name;
};
FontTableSearch font_table_name(std::string_view text);

// The font table file of a print file: its ",FONT(" group, else the option
// @ZEV_PrintFontTable. kNone: no font table; kNotClosed and kTooLong: the
// OPEN fails (the drivers report 123 "FONT-TABLE").
FontTableSearch font_table_file(PCB* pcb, std::string_view text, std::string& name);

// One key of a profile file through the core's reader (QTR1GPPS).
struct KeyRead {
  enum class Outcome { kPresent, kAbsent, kReadFailed } outcome = Outcome::kAbsent;
  int32_t length = 0;                   // kPresent: bytes in the buffer
};
KeyRead read_profile_key(PCB* pcb, std::string_view file, const char* section, const char* key, char* buffer,
                         int32_t size, int32_t flags = 0);

// A runtime option's value (QTR1AENV function 24): its length, or nothing
// when it is not set or yields no characters.
std::optional<int32_t> read_option(PCB* pcb, std::string_view name, char* buffer, int32_t size);

// A setting of section "PrintInformation": its key, the runtime option that
// serves when the key is absent (null: none), and the built-in default.
struct PrintSetting {
  const char* key;
  const char* option;
  const char* fallback;
};
inline constexpr PrintSetting kStreamSetting{"STREAM", "@ZEV_STREAM", ""};
inline constexpr PrintSetting kPrtOutSetting{"PRTOUT", nullptr, ""};
inline constexpr PrintSetting kStreamEnvSetting{"STREAMENV", nullptr, ""};
inline constexpr PrintSetting kDocumentNameSetting{"DocumentName", "@ZEV_DocumentName", ""};
inline constexpr PrintSetting kTextAlignSetting{"TextAlign", "@ZEV_TextAlign", ""};
inline constexpr PrintSetting kOverlayColorModeSetting{"OverlayColorMode", "@ZEV_OverlayColorMode", ""};
inline constexpr PrintSetting kOverlayPrintSpecSetting{"OverlayPrintSPEC", "@ZEV_OverlayPrintSPEC", ""};
inline constexpr PrintSetting kOverlayPrintOffsetSetting{"OverlayPrintOffset", "@ZEV_OverlayPrintOffset", ""};
inline constexpr PrintSetting kOverlayLineQualitySetting{"OverlayLineQuality", "@ZEV_OverlayLineQuality", ""};
inline constexpr PrintSetting kOverlayHatchSetting{"OverlayHatchTransParent", "@ZEV_OverlayHatchTransParent", ""};
inline constexpr PrintSetting kHopperSetting{"HOPPER_COMPATIBILITY", "@ZEV_HOPPER_COMPATIBILITY", ""};
inline constexpr PrintSetting kOverlayNameSetting{"FOVLNAME", "FOVLNAME", "    "};
inline constexpr PrintSetting kOverlayFolderSetting{"FOVLDIR", "FOVLDIR", ""};
inline constexpr PrintSetting kOverlayTypeSetting{"FOVLTYPE", "FOVLTYPE", "KOL5"};
inline constexpr PrintSetting kOverlaySuffixSetting{"OVD_SUFFIX", "OVD_SUFFIX", ".OVD"};

// Where a setting's value came from.
enum class SettingSource { kKey, kOption, kDefault };
struct SettingValue {
  std::string text;                     // at most the reader's buffer size
  SettingSource source = SettingSource::kDefault;
  bool cut = false;                     // the value was longer than the buffer
};

// Reads a setting with a buffer of `size` bytes (each reader's own size): the
// key of the print information file `file` (an empty name: no key), else the
// option, else the default.
SettingValue read_print_setting(PCB* pcb, std::string_view file, const PrintSetting& setting, int32_t size);

// The stream a STREAM value or the @ZEV_STREAM option names: "LW" 4, "JW" 16,
// "SIA(RWN)" and "SIA(TZD)" 16 (letters in either case, parentheses exact);
// "PR" (only meaningful as a key) no stream even when the option names one.
enum class StreamValue { kNone, kLw, kHost, kPrinter };
StreamValue stream_value(std::string_view value);

// The meaning of the other values.
bool text_align_top(std::string_view value);                 // exactly "TOP"
enum class OverlayColorMode { kNotGiven, kAuto, kColor, kMono };
OverlayColorMode overlay_color_mode(std::string_view value);  // exactly "AUTO", "COLOR", "MONO"
bool setting_is(std::string_view value, std::string_view word);  // the word in either case
std::string overlay_name(const SettingValue& value);          // 1 to 4 characters, else four blanks
std::string overlay_folder(std::string_view value);           // a backslash added unless it ends with ":"
bool setting_is_none(std::string_view value);                 // FOVLTYPE, OVD_SUFFIX: no prefix or suffix

// A font table entry (section "FONT-%03d").
struct FontEntry {
  enum class Outcome { kFound, kNoEntry, kFontError } outcome = Outcome::kNoEntry;
  std::string face;
  bool bold = false;
  bool italic = false;
};
// Reads font `number` with a face buffer of `face_size` bytes. A missing
// section or FontName is no entry; a missing Style is the regular weight; a
// read failure or a Style other than "R", "B", "I", "BI", "IB" is a font error.
FontEntry read_font_entry(PCB* pcb, std::string_view file, int32_t number, int32_t face_size);

bool equal_either_case(std::string_view text, std::string_view word);

}  // namespace printfiles
