// The main window of the process (QTR1WINI, QTR1WINP): made at the first
// program entry, it stands for the application, stays minimized, ends the
// run when closed and warns when the session ends. Its start also keeps the
// command tail, loads the runtime options and chooses the run's console.

#include <cstring>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/os/processes/command_line.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/messages/message_box.h"
#include "platform/os/libraries/resources.h"
#include "platform/os/errors/system_error.h"
#include "platform/ui/terminal/terminal_presenter.h"
#include "platform/ui/windows/window.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

enum : int32_t { kCommandLine = 0, kNoCommandLine = 4, kDestroy = 8, kDestroyAgain = 12, kSystemConsole = 16 };

constexpr size_t kTailBytes = 3072;
constexpr const char* kDefaultIcon = "QRV85EXE";
constexpr uint32_t kSessionEndWarning = 79;

// Gives zeroed storage with no constructor run, so T must be a plain record for which all zeros is
// a valid start. destroy relies on this: a zero icon library, window or class name means there is
// nothing to undo.
template <typename T>
T* allocate(PCB* pcb, size_t size = sizeof(T)) {
  void* storage = nullptr;
  pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED, &storage, static_cast<uint32_t>(size));
  return static_cast<T*>(storage);
}

// The service gets the address of this local copy, so the caller's own pointer keeps its old value
// and has to be cleared by the caller.
void release(PCB* pcb, void* storage) {
  if (storage != nullptr) pcb->vector.QTR1MEMO(pcb, MEM_FREE, &storage, 0);
}

// The command line after the program name: a quoted name ends at its
// closing quote, another at the first blank; the blanks after it go too.
std::string command_tail_of(std::string_view line) {
  line = line.substr(std::min(line.find_first_not_of(' '), line.size()));
  size_t end = line.empty() ? 0 : line[0] == '"' ? line.find('"', 1) : line.find(' ');
  // For P.EXE followed by two blanks and X Y, the blank is found at 5, six characters go, then the
  // second blank, leaving X Y. A name with no blank after it, or an opening quote that is never
  // closed, gives an empty tail.
  if (end == std::string_view::npos) return {};
  line.remove_prefix(end + 1);
  return std::string(line.substr(std::min(line.find_first_not_of(' '), line.size())));
}

// A console window that no one can see (no terminal, no desktop) would
// wait for ever for keys: the run then uses the system console, so a batch
// program reads its piped standard input and writes standard output.
void choose_console(PCB* pcb, int32_t mode) {
  // The option outranks the mode and is matched by its beginning only; another value leaves the
  // choice to the mode. A console that shows nowhere then outranks both.
  auto console = read_option(pcb, "@ZEV_CONSOLE", 7);
  bool system = console && console->rfind("SYSTEM", 0) == 0   ? true
                : console && console->rfind("COBOL", 0) == 0  ? false
                                                              : mode == kSystemConsole;
  if (platform::ui::console_showing() == platform::ui::ConsoleShowing::kNowhere) system = true;
  if (system) pcb->run_flags |= PCB_RUN_SYSTEM_CONSOLE;
  else pcb->run_flags &= static_cast<uint8_t>(~PCB_RUN_SYSTEM_CONSOLE);
}

// The icon of the class: the named icon of the icon library or of the main
// module, else the system's application icon.
platform::ui::Icon choose_icon(PCB* pcb, MAIN_WINDOW_RECORD* record) {
  auto library_name = read_wide_option(pcb, u"@IconDLL", 2048);
  auto icon_name = read_wide_option(pcb, u"@IconName", 512);
  std::string name = icon_name ? platform::os::utf16_to_utf8(*icon_name).value_or("") : kDefaultIcon;
  const void* module = pcb->main_module;
  if (library_name) {
    auto file = platform::os::utf16_to_utf8(*library_name).value_or("");
    record->icon_library = platform::os::load_library(file, reinterpret_cast<const void*>(&choose_icon));
    if (record->icon_library == nullptr) return {};
    module = record->icon_library;
  }
  void* handle = module == pcb->main_module ? platform::os::main_module_handle() : const_cast<void*>(module);
  if (!platform::os::has_icon(handle, name)) {
    // Unloaded at once and cleared, so that destroy does not free it a second time. A library that
    // has the icon stays loaded until destroy, because the returned icon refers to it.
    if (record->icon_library != nullptr) platform::os::free_library(record->icon_library);
    record->icon_library = nullptr;
    return {};
  }
  return {module, name, false};
}

// Does not return, so make_window needs no path for going on without its class or window. The
// message number is also the code of the abnormal end: 92 for the class, 93 for the window.
[[noreturn]] void window_failure(PCB* pcb, uint32_t number, const char* program_name) {
  pcb->vector.QTR1MESM(pcb, number, 0, 2, program_name, system_error_insert().c_str());
  abnormal_end(pcb, 0, static_cast<int32_t>(number));
}

std::u16string utf16(PCB* pcb, const std::string& text) {
  char16_t buffer[1024];
  int32_t count = 1024;
  if (pcb->vector.QTR0MBWC(pcb, text.data(), static_cast<int32_t>(text.size()), buffer, &count) != 0) return {};
  return std::u16string(buffer, static_cast<size_t>(count));
}

void make_window(PCB* pcb, MAIN_WINDOW_RECORD* record) {
  std::string class_name = std::string(record->program_name) + "MainWindowClassOfQRVAN85";
  std::strncpy(record->class_name, class_name.c_str(), sizeof record->class_name - 1);
  platform::ui::WindowClass window_class;
  window_class.name = utf16(pcb, class_name);
  window_class.procedure = reinterpret_cast<platform::ui::WindowProcedure>(&QTR1WINP);
  window_class.class_extra = 4;
  // The window word at offset 0 holds the PCB pointer, which is stored once the window exists and
  // read by QTR1WINP at each message.
  window_class.window_extra = 8;
  window_class.instance = pcb->main_module;
  window_class.icon = choose_icon(pcb, record);
  if (!platform::ui::register_class(window_class)) {
    // A class name in the record tells destroy that there is a class to unregister, so it is
    // blanked when registration failed.
    record->class_name[0] = '\0';
    window_failure(pcb, 92, record->program_name);
  }
  std::u16string title = read_wide_option(pcb, u"@ZEV_TASKBAR_BUTTON_TITLENAME", 512).value_or(utf16(pcb, record->program_name));
  auto* window = platform::ui::create_window(window_class.name, title,
                                             platform::ui::kStyleMinimize | platform::ui::kStyleSystemMenu,
                                             pcb->main_module);
  if (window == nullptr) window_failure(pcb, 93, record->program_name);
  record->window = window;
  // A message handled before this store finds no PCB in the window word; the null tests in
  // QTR1WINP then turn to QTR1PCBD.
  platform::ui::set_window_word(window, 0, reinterpret_cast<intptr_t>(pcb));
  // With these commands gone, and the query-open message answered with 0, the window cannot be
  // opened from its icon.
  for (uint32_t command : {platform::ui::kRestoreCommand, platform::ui::kSizeCommand, platform::ui::kMinimizeCommand,
                           platform::ui::kMaximizeCommand}) {
    platform::ui::remove_system_menu_item(window, command);
  }
  if ((pcb->state_flags & PCB_STATE_ICON_HIDDEN) == 0) {
    platform::ui::show_window(window, platform::ui::kShowMinimizedNoActivate);
  }
}

int32_t start(PCB* pcb, int32_t mode, const char* program_name, int32_t name_length) {
  auto* record = allocate<MAIN_WINDOW_RECORD>(pcb);
  auto* information = allocate<PROGRAM_INFORMATION_RECORD>(pcb);
  // Both records are attached to the PCB before the early returns below, so destroy finds them
  // even when no window was made.
  pcb->main_window = record;
  pcb->program_information = information;
  const auto* host = static_cast<const HOST_RECORD*>(pcb->host_record);
  std::string name = pcb->single_thread == 1 && host && host->program_name && host->program_name_length != 0
                         ? std::string(host->program_name, host->program_name_length)
                         : std::string(program_name ? program_name : "", program_name ? name_length : 0);
  name.resize(std::min(name.size(), sizeof record->program_name - 1));
  std::memcpy(record->program_name, name.c_str(), name.size() + 1);
  std::memcpy(information->program_name, name.c_str(), name.size() + 1);

  record->command_tail = allocate<char>(pcb, kTailBytes);
  std::string tail = command_tail_of(platform::os::process_command_line());
  tail.resize(std::min(tail.size(), kTailBytes - 1));
  std::memcpy(record->command_tail, tail.c_str(), tail.size() + 1);
  record->show_command = 10;

  pcb->main_module = const_cast<void*>(static_cast<const void*>(platform::os::main_module_handle()));
  // The options are loaded before choose_console and the icon settings read them. A negative
  // result goes back to the caller with no console chosen and no window made.
  int32_t loaded = pcb->vector.QTR1AENV(pcb, OPTION_LOAD, nullptr, nullptr, 0, 0, 0, 0);
  if (loaded < 0) return loaded;
  choose_console(pcb, mode);
  if (pcb->single_thread != 1 && mode == kNoCommandLine) return 0;
  if (read_option(pcb, "@ShowIcon", 255).value_or("") == "NO") {
    pcb->state_flags |= PCB_STATE_ICON_HIDDEN;
    // Hiding the icon normally means that no window is made at all. With CREATE it is made but not
    // shown, so it can still take the close and session-end messages.
    if (read_option(pcb, "@ZEV_MAINWINDOW", 255).value_or("") != "CREATE") return 0;
  }
  make_window(pcb, record);
  return 0;
}

void destroy(PCB* pcb) {
  auto* record = static_cast<MAIN_WINDOW_RECORD*>(pcb->main_window);
  if (record == nullptr) return;
  if (record->icon_library != nullptr) platform::os::free_library(record->icon_library);
  // The window goes before its class, which cannot be unregistered while a window of it exists.
  if (record->window != nullptr) platform::ui::destroy_window(static_cast<platform::ui::WindowHandle>(record->window));
  if (record->class_name[0] != '\0') platform::ui::unregister_class(utf16(pcb, record->class_name), pcb->main_module);
  release(pcb, record->command_tail);
  release(pcb, pcb->program_information);
  pcb->program_information = nullptr;
  // The record goes last, since the steps above read from it. Clearing the pointer makes a second
  // destroy return at once.
  release(pcb, record);
  pcb->main_window = nullptr;
}

intptr_t refuse_session_end(PCB* pcb) {
  // The result 1 lets the session end without a warning; 0 refuses the end after the warning was
  // shown.
  if (read_option(pcb, "@ExitSessionMSG", 8).value_or("") == "OFF") return 1;
  char text[256] = "The COBOL program is still running.";
  LANGUAGE_REQUEST request{static_cast<uint16_t>(kSessionEndWarning), 0, text, sizeof text, 1};
  // The request points at text, so the call may have written there; the default is put back when
  // the call returns 0.
  if (pcb->vector.QTR0LCSG(pcb, 20, &request) == 0) std::strcpy(text, "The COBOL program is still running.");
  platform::os::message_box(text, "COBOL",
                            {platform::os::BoxButtons::kOk, platform::os::BoxIcon::kWarning, pcb->not_nt_family == 0});
  return 0;
}

}  // namespace
}  // namespace runcore

int32_t QTR1WINI(PCB* pcb, int32_t mode, const char* program_name, int32_t name_length) {
  using namespace runcore;
  switch (mode) {
    case kCommandLine:
    case kSystemConsole:
      // These two modes set the same flag and differ in the console that choose_console falls back
      // to when the option names none.
      pcb->run_flags |= PCB_RUN_COMMAND_LINE;
      return start(pcb, mode, program_name, name_length);
    case kNoCommandLine:
      return start(pcb, mode, program_name, name_length);
    case kDestroy:
    case kDestroyAgain:
      destroy(pcb);
      return 0;
    default:
      abnormal_end(pcb, 0, 9999);
  }
}

intptr_t QTR1WINP(void* window, uint32_t message, uintptr_t first, intptr_t second) {
  using namespace runcore;
  auto* handle = static_cast<platform::ui::WindowHandle>(window);
  auto* pcb = reinterpret_cast<PCB*>(platform::ui::window_word(handle, 0));
  switch (message) {
    case platform::ui::kCloseMessage:
      // There is no break because abnormal_end does not return: closing the window ends the run
      // with 99, and the next case is not reached.
      abnormal_end(pcb != nullptr ? pcb : QTR1PCBD(), 0, 99);
    case platform::ui::kQueryEndSessionMessage:
      if (first != 0) return 1;
      return refuse_session_end(pcb != nullptr ? pcb : QTR1PCBD());
    case platform::ui::kQueryOpenMessage:
      return 0;
    default:
      return platform::ui::default_window_procedure(handle, message, first, second);
  }
}
