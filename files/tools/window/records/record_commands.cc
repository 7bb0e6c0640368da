// FU1BROWS, FU1EDIT and FU1EXTND: the record window in browse, edit and
// extend mode. Each takes its blocks, parses its arguments, begins the file
// manager exchange, checks and opens the file, runs the window and undoes
// it all in reverse; a failing step ends the command with its result.
#include <cstdio>
#include <cstring>

#include "files/tools/window/program/command_registry.h"
#include "files/tools/window/records/record_file_open.h"
#include "files/tools/window/records/record_window.h"
#include "files/tools/window/records/record_commands.h"
#include "files/tools/window/keys/numbered_texts.h"
#include "platform/os/files/file.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"

namespace filetoolwin {
namespace {

constexpr int32_t kMissingFileMessage = 1154;
constexpr int32_t kNoAccessMessage = 1155;
constexpr int32_t kFontCaption = 328;

enum class RecordMode { kBrowse, kEdit, kExtend };

// One button of the record window: its command id and the number of its caption text. An id of 0
// ends a table.
struct ButtonEntry {
  uint16_t id;
  int32_t caption;
};

constexpr ButtonEntry kBrowseButtons[] = {{204, 28}, {305, 29}, {303, 30}, {302, 31}, {301, 32}, {304, 33}, {0, 0}};
constexpr ButtonEntry kEditButtons[] = {{204, 28}, {305, 29}, {303, 30},  {302, 31},  {301, 32}, {304, 33},
                                        {306, 161}, {307, 332}, {309, 333}, {310, 160}, {0, 0}};
constexpr ButtonEntry kExtendButtons[] = {{204, 28}, {308, 162}, {310, 160}, {0, 0}};

void set_buttons(RecordWindow& window, const ButtonEntry* entries) {
  int i = 0;
  // The window's button array must hold the longest table with its end mark: ten edit buttons and
  // the zero entry, eleven elements. A caption longer than its field is cut, still with its
  // terminator.
  for (; entries[i].id != 0; ++i) {
    window.buttons[i].id = entries[i].id;
    std::snprintf(window.buttons[i].caption, sizeof window.buttons[i].caption, "%s",
                  caption_ansi(entries[i].caption).c_str());
  }
  window.buttons[i].id = 0;
}

// The blocks of one run, taken from and given back to the memory registry.
class RecordBlocks {
 public:
  // Runs on each return path of run_record_command, so the early returns there need no clean-up of
  // their own. Pointers still null are skipped, which covers a take that stopped part way.
  ~RecordBlocks() {
    for (void** block : {reinterpret_cast<void**>(&window_), reinterpret_cast<void**>(&file_),
                         reinterpret_cast<void**>(&context_)}) {
      if (*block != nullptr) FU0MEMO(nullptr, 3, 0, block);
    }
  }
  // Stops at the first block refused. The accessors below dereference their pointers unchecked, so
  // they may be used only after this has answered true.
  bool take() {
    return FU0MEMO(nullptr, 2, sizeof(UtilityContext), reinterpret_cast<void**>(&context_)) == 0 &&
           FU0MEMO(nullptr, 2, sizeof(RecordWindow), reinterpret_cast<void**>(&window_)) == 0 &&
           FU0MEMO(nullptr, 2, sizeof(UtilityFileBlock), reinterpret_cast<void**>(&file_)) == 0;
  }
  RecordWindow& window() { return *window_; }
  UtilityFileBlock& file() { return *file_; }
  UtilityContext& context() { return *context_; }

 private:
  RecordWindow* window_ = nullptr;
  UtilityFileBlock* file_ = nullptr;
  UtilityContext* context_ = nullptr;
};

// Edit and extend need a file that exists and that may be read and
// written: it is opened for both and closed again at once, sharing
// everything so that nobody else's open is disturbed.
bool file_usable(UtilityContext* context) {
  namespace os = platform::os;
  // The same pointer goes to the open and to the message text, so a null name is replaced once,
  // here.
  const char* name = context->inputFileName != nullptr ? context->inputFileName : "";
  os::FileHandle handle = os::file_open(name, os::kAccessReadWrite, os::kShareReadWrite, os::Disposition::kOpenExisting);
  if (handle != os::kInvalidFile) {
    os::file_close(handle);
    return true;
  }
  // The system's error is first brought to Windows numbering, so one comparison serves. A missing
  // file or a missing folder gives message 1154; any other failure, such as a file that may only
  // be read, gives 1155.
  uint32_t error = os::windows_error_from_errno(static_cast<int>(os::last_error()));
  bool missing = error == os::kErrorFileNotFound || error == os::kErrorPathNotFound;
  FU0MESS(context, missing ? kMissingFileMessage : kNoAccessMessage, 0, 1, name);
  return false;
}

// The common body of the three commands; the mode selects the flags, menu, buttons and open mode.
// The blocks live until this function returns, so the pointers put into the window stay valid
// while it runs.
int32_t run_record_command(RecordMode mode, int32_t count, char** arguments) {
  RecordBlocks blocks;
  if (!blocks.take()) return -1;
  RecordWindow& window = blocks.window();
  window.context = &blocks.context();
  window.file = &blocks.file();
  // Extend counts as editing too: it has both flags set, so the later tests of edit cover both
  // modes that write.
  window.edit = mode == RecordMode::kBrowse ? 0 : 1;
  window.extend = mode == RecordMode::kExtend ? 1 : 0;
  std::snprintf(window.menu_name, sizeof window.menu_name, "%s",
                mode == RecordMode::kBrowse ? "MenuBrows" : mode == RecordMode::kEdit ? "MenuEdit" : "MenuExtnd");
  std::snprintf(window.class_name, sizeof window.class_name, "FileUtyW_ClassName_BrowsEdit");
  std::snprintf(window.face_name, sizeof window.face_name, "%s", caption_ansi(kFontCaption).c_str());
  std::snprintf(window.size_text, sizeof window.size_text, "-12");
  if (window.edit != 0) {
    window.max_length = kLongestUtilityRecord;
    window.initial_load = 1;
  }
  set_buttons(window, mode == RecordMode::kBrowse ? kBrowseButtons
                      : mode == RecordMode::kEdit ? kEditButtons
                                                  : kExtendButtons);
  UtilityContext* context = window.context;
  // These two steps may return directly because the exchange has not begun. Once FU0FLENV with 0
  // has succeeded, every path must reach the FU0FLENV with 1 below, so later failures are kept in
  // result instead of returned.
  if (int32_t result = FU0GETAR(context, count, arguments); result != 0) return result;
  if (int32_t result = FU0FLENV(context, 0); result != 0) return result;
  int32_t result = 0;
  // Checked before the real open so that the user gets a message naming the file; the command then
  // ends with -1 without opening a window.
  if (window.edit != 0 && !file_usable(context)) {
    result = -1;
  } else {
    uint8_t open_mode = mode == RecordMode::kBrowse ? kRecordBrowseOpen
                        : mode == RecordMode::kEdit ? kRecordEditOpen
                                                    : kRecordExtendOpen;
    result = open_record_file(context, window.file, open_mode, &window.record);
    if (result == 0) {
      // Known only once the file is open. It replaces the provisional limit given to edit and
      // extend above, and is the first value set for browse.
      window.max_length = window.file->maxRecordLength;
      result = run_record_window(window);
      int32_t closed = close_record_file(context, window.file, &window.record);
      // The file is closed whatever the window answered, and the earlier failure wins: window 0
      // and close 5 give 5, window 3 and close 5 give 3.
      if (result == 0) result = closed;
      // With no failure, an edit or extend window left with exit_flag still 0 answers -1, so the
      // caller can tell it from one left through Exit. Browse skips this test.
      if (result == 0 && window.edit != 0 && window.exit_flag == 0) result = -1;
    }
  }
  int32_t ended = FU0FLENV(context, 1);
  // The end of the exchange is reported only when nothing failed before it.
  return result != 0 ? result : ended;
}

}  // namespace

int32_t FU1BROWS(int32_t count, char** arguments) { return run_record_command(RecordMode::kBrowse, count, arguments); }
int32_t FU1EDIT(int32_t count, char** arguments) { return run_record_command(RecordMode::kEdit, count, arguments); }
int32_t FU1EXTND(int32_t count, char** arguments) { return run_record_command(RecordMode::kExtend, count, arguments); }

namespace {
// The constructors of these objects enter the functions in the command table, where find_command
// gets them by exactly these names.
const CommandRegistration browse_registration{"FU1BROWS", FU1BROWS};
const CommandRegistration edit_registration{"FU1EDIT", FU1EDIT};
const CommandRegistration extend_registration{"FU1EXTND", FU1EXTND};
}  // namespace

}  // namespace filetoolwin
