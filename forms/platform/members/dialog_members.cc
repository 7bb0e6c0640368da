// Dialog members on the platform's dialogs: dialogs from the templates of
// resource libraries, their items, message boxes (platform/os) and the
// print dialog (platform/ui), whose record is the callers' PRINTDLGA with
// its device names and settings in global memory. Locked always; the print
// dialog keeps the lock while it is open. The platform's windows have no
// foreground to bring a dialog to, so nothing is done for that.
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>
#include <string>

#include "forms/platform/ansi_text.h"
#include "forms/platform/api_members.h"
#include "forms/platform/api_locks.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/global_memory.h"
#include "forms/platform/members/dialog_records.h"
#include "forms/platform/members/window_of.h"
#include "platform/os/codepages/code_page.h"
#include "platform/os/libraries/resources.h"
#include "platform/os/messages/message_box.h"
#include "platform/ui/common_dialogs/print_dialog.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/dialog_resources.h"

using namespace printplatform;
using platform::ui::WindowHandle;

namespace {

constexpr uint32_t kStructSizeError = 0x0001;        // CDERR_STRUCTSIZE
constexpr uint32_t kMemoryError = 0x0009;            // CDERR_MEMALLOCFAILURE
constexpr uint32_t kPrinterNotFound = 0x100B;        // PDERR_PRINTERNOTFOUND
constexpr uint32_t kDevModeCopies = 0x00000100;      // DM_COPIES
constexpr uint32_t kDevModeOrientation = 0x00000001; // DM_ORIENTATION
constexpr uint32_t kOutBuffer = 2;                   // DM_OUT_BUFFER
constexpr uint32_t kDefaultPrinterRoom = 1040;

std::string utf8_of(const char* ansi) {
  const auto text = platform::os::utf16_to_utf8(from_ansi(ansi));
  return text ? *text : std::string();
}

std::string ansi_of(const std::string& utf8) { return platform::os::utf8_to_ansi_with_default(utf8, '?'); }

platform::os::BoxStyle box_style(uint32_t type) {
  using platform::os::BoxButtons;
  using platform::os::BoxIcon;
  static const BoxButtons buttons[] = {BoxButtons::kOk,          BoxButtons::kOkCancel, BoxButtons::kAbortRetryIgnore,
                                       BoxButtons::kYesNoCancel, BoxButtons::kYesNo,    BoxButtons::kRetryCancel};
  static const BoxIcon icons[] = {BoxIcon::kNone,    BoxIcon::kError,       BoxIcon::kQuestion,
                                  BoxIcon::kWarning, BoxIcon::kInformation};
  platform::os::BoxStyle style;
  style.buttons = (type & 0xF) < 6 ? buttons[type & 0xF] : BoxButtons::kOk;
  style.icon = ((type >> 4) & 0xF) < 5 ? icons[(type >> 4) & 0xF] : BoxIcon::kNone;
  style.topmost = (type & 0x00040000) != 0;  // MB_TOPMOST
  return style;
}

// The address the program's own image begins at.
const void* program_base() {
  const void* base = nullptr;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* found) {
        *static_cast<const void**>(found) = reinterpret_cast<const void*>(info->dlpi_addr);
        return 1;  // the program comes first
      },
      &base);
  return base;
}

// The handle of an instance's library: a handle as it is given; for the
// address an image begins at, the handle of that library or of the program
// (null when none can be had).
void* library_of_instance(void* instance) {
  Dl_info info{};
  if (instance == nullptr || dladdr(instance, &info) == 0 || info.dli_fbase != instance) return instance;
  void* library = instance == program_base() ? dlopen(nullptr, RTLD_LAZY) : dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
  if (library != nullptr) dlclose(library);  // the image stays loaded: it holds its own reference
  return library;
}

// A global block holding `bytes`; null when memory is short.
MemHandle global_block(const void* bytes, size_t size) {
  MemHandle block = global_alloc(kMoveableZeroed, static_cast<uint32_t>(size));
  void* at = block == nullptr ? nullptr : global_lock(block);
  if (at == nullptr) return nullptr;
  memcpy(at, bytes, size);
  global_unlock(block);
  return block;
}

MemHandle dev_names_block(const platform::ui::PrintDeviceNames& names) {
  std::string texts;
  DevNames header{};
  header.driver_offset = sizeof header;
  texts += ansi_of(names.driver) + '\0';
  header.device_offset = static_cast<uint16_t>(sizeof header + texts.size());
  texts += ansi_of(names.device) + '\0';
  header.output_offset = static_cast<uint16_t>(sizeof header + texts.size());
  texts += ansi_of(names.port) + '\0';
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  bytes += texts;
  return global_block(bytes.data(), bytes.size());
}

// The printer's settings with what the user chose.
MemHandle dev_mode_block(const std::string& device, const platform::ui::PrintDeviceMode& chosen) {
  void* printer = nullptr;
  DevMode mode{};
  uint32_t ignored = 0;
  if (ExApi_OpenPrinter(device.c_str(), &printer, nullptr, &ignored) != 1) return nullptr;
  const bool filled = ExApi_DocumentProperties(nullptr, printer, device.c_str(), &mode, nullptr, kOutBuffer,
                                               &ignored) >= 0;
  ExApi_ClosePrinter(printer, &ignored);
  if (!filled) return nullptr;
  mode.copies = static_cast<int16_t>(chosen.copies);
  mode.orientation = static_cast<int16_t>(chosen.orientation);
  mode.fields |= kDevModeCopies | kDevModeOrientation;
  return global_block(&mode, sizeof mode);
}

// What the record's blocks tell before the dialog: the device and its mode.
void read_blocks(const PrintDlgA& dialog, platform::ui::PrintDialogRecord& record) {
  if (dialog.dev_names != nullptr) {
    if (const auto* names = static_cast<const DevNames*>(global_lock(dialog.dev_names))) {
      const char* base = reinterpret_cast<const char*>(names);
      record.device_names = platform::ui::PrintDeviceNames{utf8_of(base + names->driver_offset),
                                                           utf8_of(base + names->device_offset),
                                                           utf8_of(base + names->output_offset)};
      global_unlock(dialog.dev_names);
    }
  }
  if (dialog.dev_mode != nullptr) {
    if (const auto* mode = static_cast<const DevMode*>(global_lock(dialog.dev_mode))) {
      record.device_mode = platform::ui::PrintDeviceMode{mode->copies, mode->orientation};
      global_unlock(dialog.dev_mode);
    }
  }
}

// The blocks, device context and pages a dialog hands back.
struct DialogChoice {
  void* owner = nullptr;
  uint32_t flags = 0;
  uint16_t copies = 1;
  MemHandle dev_mode = nullptr;
  MemHandle dev_names = nullptr;
  void* dc = nullptr;
  std::vector<platform::ui::PrintPageRange> pages;
  bool applied = false;
};

DialogChoice choice_of(void* owner, uint32_t flags, uint16_t copies, MemHandle dev_mode, MemHandle dev_names) {
  DialogChoice choice;
  choice.owner = owner;
  choice.flags = flags;
  choice.copies = copies;
  choice.dev_mode = dev_mode;
  choice.dev_names = dev_names;
  return choice;
}

// Runs the window layer's print dialog on the choice's printer: true with
// the new blocks (the old ones freed) and pages; false with the call error
// set, 0 when the user cancelled.
bool choose_printer(DialogChoice& choice) {
  platform::ui::PrintDialogRecord record;
  record.owner = static_cast<WindowHandle>(choice.owner);
  record.flags = choice.flags;
  record.copies = choice.copies;
  // Unanswered, the headless dialog takes the print system's default printer.
  char default_printer[kDefaultPrinterRoom] = {};
  uint32_t room = sizeof default_printer, ignored = 0;
  if (ExApi_GetDefaultPrinter(default_printer, &room, &ignored) == 1) record.unanswered_choice = utf8_of(default_printer);
  PrintDlgA blocks{};
  blocks.dev_mode = choice.dev_mode;
  blocks.dev_names = choice.dev_names;
  read_blocks(blocks, record);
  if (!platform::ui::print_dialog(record)) return false;  // cancelled: error word 0
  if (!record.device_names) {
    set_call_error(kPrinterNotFound);
    return false;
  }
  const platform::ui::PrintDeviceMode chosen = record.device_mode.value_or(platform::ui::PrintDeviceMode{});
  MemHandle names = dev_names_block(*record.device_names);
  MemHandle mode = dev_mode_block(record.device_names->device, chosen);
  if (names == nullptr || mode == nullptr) {
    if (names != nullptr) global_free(names);
    if (mode != nullptr) global_free(mode);
    set_call_error(mode == nullptr && names != nullptr ? kPrinterNotFound : kMemoryError);
    return false;
  }
  if (choice.dev_names != nullptr) global_free(choice.dev_names);
  if (choice.dev_mode != nullptr) global_free(choice.dev_mode);
  choice.dev_names = names;
  choice.dev_mode = mode;
  choice.copies = static_cast<uint16_t>(chosen.copies);
  choice.pages = record.pages;
  choice.applied = record.applied;
  if ((choice.flags & platform::ui::kPrintReturnDeviceContext) != 0) {
    const std::string device = ansi_of(record.device_names->device);
    uint32_t ignored = 0;
    choice.dc = ExApi_CreateDC("WINSPOOL", device.c_str(), nullptr, nullptr, &ignored);
    if (choice.dc == nullptr) {
      set_call_error(kPrinterNotFound);
      return false;
    }
  }
  return true;
}

// The classic dialog: one page range, from page to page.
int32_t print_dialog(PrintDlgA* dialog) {
  if (dialog == nullptr || dialog->struct_size != sizeof(PrintDlgA)) {
    set_call_error(kStructSizeError);
    return 0;
  }
  DialogChoice choice = choice_of(dialog->owner, dialog->flags, dialog->copies, dialog->dev_mode, dialog->dev_names);
  if (!choose_printer(choice)) return 0;
  dialog->dev_names = choice.dev_names;
  dialog->dev_mode = choice.dev_mode;
  dialog->copies = choice.copies;
  if (choice.dc != nullptr) dialog->dc = choice.dc;
  if ((dialog->flags & kPdNoPageNums) == 0 && !choice.pages.empty()) {
    dialog->flags |= kPdPageNums;
    dialog->from_page = static_cast<uint16_t>(choice.pages.front().from);
    dialog->to_page = static_cast<uint16_t>(choice.pages.front().to);
  } else {
    dialog->flags &= ~kPdPageNums;
  }
  return 1;
}

constexpr int32_t kInvalidArgument = static_cast<int32_t>(0x80070057);   // E_INVALIDARG
constexpr int32_t kFailed = static_cast<int32_t>(0x80004005);            // E_FAIL

// The property-sheet dialog: the chosen ranges into the caller's array, at
// most its capacity. A cancel is no failure: S_OK with the cancel action.
int32_t print_dialog_ex(PrintDlgExA* dialog) {
  if (dialog == nullptr || dialog->struct_size != sizeof(PrintDlgExA) ||
      (dialog->page_range_capacity > 0 && dialog->page_ranges == nullptr))
    return kInvalidArgument;
  DialogChoice choice = choice_of(dialog->owner, dialog->flags, static_cast<uint16_t>(dialog->copies),
                                  dialog->dev_mode, dialog->dev_names);
  if (!choose_printer(choice)) {
    if (call_error() != 0) return kFailed;
    dialog->result_action = kPdResultCancel;
    return 0;
  }
  dialog->dev_names = choice.dev_names;
  dialog->dev_mode = choice.dev_mode;
  dialog->copies = choice.copies;
  dialog->dc = choice.dc;
  dialog->flags &= ~kPdPageNums;
  if ((dialog->flags & kPdNoPageNums) == 0 && !choice.pages.empty()) {
    const size_t count = std::min<size_t>(choice.pages.size(), dialog->page_range_capacity);
    for (size_t i = 0; i < count; ++i) dialog->page_ranges[i] = {choice.pages[i].from, choice.pages[i].to};
    dialog->page_range_count = static_cast<uint32_t>(count);
    if (count > 0) dialog->flags |= kPdPageNums;
  }
  dialog->result_action = choice.applied ? kPdResultApply : kPdResultPrint;
  return 0;
}

}  // namespace

PRINTPLATFORM_API int32_t ExApi_IsDialogMessage(void* dialog, const platform::ui::Message* message, uint32_t* error) {
  return wrapped_call(unlocked("ExApi_IsDialogMessage"), error, [&]() -> int32_t {
    WindowHandle handle = window_of(dialog);
    return handle != nullptr && message != nullptr && platform::ui::is_dialog_message(handle, *message) ? 1 : 0;
  });
}

PRINTPLATFORM_API int32_t ExApi_SetDlgItemText(void* dialog, int32_t id, const char* text, uint32_t* error) {
  return wrapped_call(unlocked("ExApi_SetDlgItemText"), error, [&]() -> int32_t {
    WindowHandle handle = window_of(dialog);
    if (handle == nullptr) return 0;
    if (!platform::ui::set_item_text(handle, static_cast<uint32_t>(id), from_ansi(text))) {
      set_call_error(kErrorInvalidWindowHandle);
      return 0;
    }
    return 1;
  });
}

PRINTPLATFORM_API void* ExApi_GetDlgItem(void* dialog, int32_t id, uint32_t* error) {
  return wrapped_call(always("ExApi_GetDlgItem"), error, [&]() -> void* {
    WindowHandle handle = window_of(dialog);
    if (handle == nullptr) return nullptr;
    WindowHandle item = platform::ui::dialog_item(handle, static_cast<uint32_t>(id));
    if (item == nullptr) set_call_error(kErrorInvalidWindowHandle);
    return item;
  });
}

// The button chosen (1 OK ... 7 No).
PRINTPLATFORM_API int32_t ExApi_MessageBox(void*, const char* text, const char* caption, uint32_t type,
                                           uint32_t* error) {
  return wrapped_call(always("ExApi_MessageBox", FailureTest::kZero), error, [&] {
    return static_cast<int32_t>(platform::os::message_box(utf8_of(text), utf8_of(caption), box_style(type)));
  });
}

// The template is a resource of the instance's library: by number, or by
// a name its data table gives the number of. The instance is a library's
// handle, or the address its image begins at (a module's own instance).
PRINTPLATFORM_API void* ExApi_CreateDialogParam(void* instance, const char* name, void* parent,
                                                platform::ui::DialogProcedure procedure, intptr_t parameter,
                                                uint32_t* error) {
  return wrapped_call(always("ExApi_CreateDialogParam", FailureTest::kZero), error, [&]() -> void* {
    void* library = library_of_instance(instance);
    auto id = std::optional<uint32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(name)));
    if (reinterpret_cast<uintptr_t>(name) > 0xFFFF) id = platform::os::load_data_word(library, name);
    auto dialog_template = id ? platform::ui::load_dialog(library, *id) : std::nullopt;
    if (!dialog_template) {
      set_call_error(kErrorResourceNotFound);
      return nullptr;
    }
    WindowHandle dialog =
        platform::ui::create_dialog(*dialog_template, procedure, static_cast<WindowHandle>(parent), parameter);
    if (dialog == nullptr) set_call_error(kErrorInvalidParameter);
    return dialog;
  });
}

// The property-sheet dialog of the common dialog module (libcomdlg32.so,
// whose PrintDlgExA hands its record here): S_OK or the failing HRESULT.
PRINTPLATFORM_API int32_t ExZqPrintDialogEx(void* record) {
  ApiLockGuard hold;
  set_call_error(0);
  return print_dialog_ex(static_cast<PrintDlgExA*>(record));
}

// The error word is the dialog's extended error: 0 when the user cancelled.
PRINTPLATFORM_API int32_t ExApi_PrintDlg(void* record, uint32_t* error) {
  return wrapped_call(always("ExApi_PrintDlg"), error, [&] { return print_dialog(static_cast<PrintDlgA*>(record)); });
}
