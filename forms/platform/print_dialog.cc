// The print dialog of the forms print engine: the classic dialog on older
// platforms, the property-sheet dialog of the common dialog module from
// Windows 2000 on, each with a hidden owner window when the caller has none.
#include <cstring>

#include "forms/platform/api_locks.h"
#include "forms/platform/api_members.h"
#include "forms/platform/library_attach.h"
#include "forms/platform/print_dialog_request.h"

using namespace printplatform;

namespace {

constexpr uint32_t kOverlappedWindow = 0x00CF0000;   // WS_OVERLAPPEDWINDOW
constexpr uint32_t kDisabled = 0x08000000;           // WS_DISABLED
constexpr int32_t kUseDefault = static_cast<int32_t>(0x80000000);
constexpr uint32_t kFixedZeroed = 0x40;              // GPTR
constexpr uint32_t kHiddenRanges = 10;
constexpr char kCommonDialogModule[] = "comdlg32.DLL";
constexpr int32_t kPropertySheetClass = 6;

// The longest step name, "GetModuleHandle", has 15 characters and fills a 16-character buffer with
// its terminator; a longer one would overrun callers that keep to that size.
void name_step(char* name, const char* step) {
  if (name != nullptr) std::strcpy(name, step);
}

// The caller's owner, or a hidden disabled window of the library's class
// made for the dialog (`made` set); null when it cannot be made.
void* owner_for(const PrintDlgRequest& request, const char* title, bool& made, uint32_t* error) {
  made = false;
  if (request.owner != nullptr) return request.owner;
  void* window = ExApi_CreateWindow(kOwnerWindowClass, title, kOverlappedWindow | kDisabled, kUseDefault, kUseDefault,
                                    kUseDefault, kUseDefault, nullptr, nullptr, module_instance(), nullptr, error);
  made = window != nullptr;
  return window;
}

// Leaves a window supplied by the caller alone. The error of the destroy call goes to a local, so
// the dialog's own error survives the cleanup.
void destroy_hidden(void* window, bool made) {
  uint32_t ignored = 0;
  if (made) ExApi_DestroyWindow(window, &ignored);
}

// What the caller asked for becomes its own; the rest is released. The
// printer name comes from the device names in either case.
void hand_back(PrintDlgRequest& request, void* dc, MemHandle dev_mode, MemHandle dev_names) {
  uint32_t ignored = 0;
  if ((request.options & kDialogReturnDc) != 0) {
    request.dc = dc;
  } else {
    if (dc != nullptr) ExApi_DeleteDC(dc, &ignored);
    request.dc = nullptr;
  }
  if ((request.options & kDialogReturnDevMode) != 0) {
    request.dev_mode = dev_mode;
  } else {
    if (dev_mode != nullptr) ExZqMemFree(dev_mode);
    request.dev_mode = nullptr;
  }
  // The name has to be copied out before the block is released below. When there is no block, or
  // it cannot be locked, printer_name keeps its former content.
  if (const auto* names = dev_names == nullptr ? nullptr : static_cast<const DevNames*>(ExZqMemLock(dev_names, &ignored))) {
    const char* device = reinterpret_cast<const char*>(names) + names->device_offset;
    std::strncpy(request.printer_name, device, sizeof request.printer_name - 1);
    // strncpy writes no terminator when the device name fills the 519 bytes it may use, so the
    // last byte is set here.
    request.printer_name[sizeof request.printer_name - 1] = '\0';
    ExZqMemUnlock(dev_names);
  }
  if ((request.options & kDialogReturnDevNames) != 0) {
    request.dev_names = dev_names;
  } else {
    if (dev_names != nullptr) ExZqMemFree(dev_names);
    request.dev_names = nullptr;
  }
}

bool page_numbers(const PrintDlgRequest& request) { return (request.dialog_flags & kPdNoPageNums) == 0; }

// Runs PrintDlg with a copy of the request's fields. The request changes only after the dialog has
// closed: on cancel just its dc is cleared, on a choice hand_back settles the handles and the page
// range follows.
int32_t classic_dialog(PrintDlgRequest& request, uint32_t* error, char* name) {
  PrintDlgA dialog{};
  dialog.struct_size = sizeof dialog;
  bool made = false;
  dialog.owner = owner_for(request, "for PrintDlg", made, error);
  if (dialog.owner == nullptr) {
    name_step(name, "CreateWindow");
    return 0;
  }
  dialog.dev_mode = request.dev_mode;
  dialog.dev_names = request.dev_names;
  dialog.flags = request.dialog_flags;
  if (page_numbers(request)) {
    dialog.from_page = request.from_page;
    dialog.to_page = request.to_page;
    dialog.min_page = request.min_page;
    dialog.max_page = request.max_page;
  }
  // The dialog may replace the settings and names handles while it runs, so from here on the
  // handles in `dialog` count, not those still in the request.
  const int32_t chosen = ExApi_PrintDlg(&dialog, error);
  destroy_hidden(dialog.owner, made);
  // PrintDlg returns 0 both for a cancel and for a failure; only the error value tells them apart.
  if (chosen == 0) {
    if (*error != 0) {
      name_step(name, "PrintDlg");
      return 0;
    }
    request.dc = nullptr;
    return 2;
  }
  hand_back(request, dialog.dc, dialog.dev_mode, dialog.dev_names);
  if (page_numbers(request)) {
    // The dialog writes the user's choice back into its own flags. The request's flags still hold
    // what the caller asked for and serve only to decide whether page fields are in use.
    if ((dialog.flags & kPdPageNums) != 0) {
      request.print_range = kRangeFromTo;
      request.from_page = dialog.from_page;
      request.to_page = dialog.to_page;
    } else {
      request.print_range = kRangeAllPages;
    }
  }
  return 1;
}

// Same outcome values as classic_dialog, but the page ranges are an array, and success of the call
// does not yet mean that the user chose to print.
int32_t property_sheet_dialog(PrintDlgRequest& request, uint32_t* error, char* name) {
  PrintDlgExA dialog{};
  dialog.struct_size = sizeof dialog;
  bool made = false;
  dialog.owner = owner_for(request, "for PrintDlgEx", made, error);
  if (dialog.owner == nullptr) {
    name_step(name, "CreateWindow");
    return 0;
  }
  // The current-page choice is switched off because the results below can express only all pages
  // or a list of ranges.
  dialog.flags = request.dialog_flags | kPdNoCurrentPage;
  dialog.dev_mode = request.dev_mode;
  dialog.dev_names = request.dev_names;
  MemHandle ranges = nullptr;
  if (page_numbers(request)) {
    dialog.page_range_count = request.page_range_count;
    dialog.page_range_capacity = request.page_range_capacity;
    dialog.page_ranges = request.page_ranges;
    dialog.min_page = request.min_page_ex;
    dialog.max_page = request.max_page_ex;
  } else {
    // With page numbers disabled the dialog gets a zeroed array of its own, with room for ten
    // ranges and a count of 0. It lives just for the call, and nothing is read back from it.
    ranges = ExApi_GlobalAlloc(kFixedZeroed, kHiddenRanges * sizeof(PrintPageRange), error);
    if (ranges == nullptr) {
      name_step(name, "GlobalAlloc");
      // The hidden window already exists at this point, so this early return has to remove it too.
      destroy_hidden(dialog.owner, made);
      return 0;
    }
    dialog.page_range_capacity = kHiddenRanges;
    uint32_t ignored = 0;
    dialog.page_ranges = static_cast<PrintPageRange*>(ExZqMemLock(ranges, &ignored));
  }
  dialog.start_page = kStartPageGeneral;
  // This call fills in `error` and `name` itself on failure, which is why the check of the result
  // below simply returns 0.
  const int32_t result = ExApi_PrintDlgEx(&dialog, error, name);
  uint32_t ignored = 0;
  if (ranges != nullptr) {
    ExZqMemUnlock(ranges);
    ExApi_GlobalFree(ranges, &ignored);
  }
  destroy_hidden(dialog.owner, made);
  if (result != 0) return 0;
  // The call also succeeds when the user cancels, so the result action decides what happens to the
  // handles.
  switch (dialog.result_action) {
    case kPdResultPrint:
      hand_back(request, dialog.dc, dialog.dev_mode, dialog.dev_names);
      if (page_numbers(request)) {
        if ((dialog.flags & kPdPageNums) != 0) {
          // The ranges themselves were written straight into the caller's array through the
          // pointer passed in, so only their number is copied back.
          request.page_range_count = dialog.page_range_count;
          request.print_range = kRangePageRanges;
        } else {
          request.print_range = kRangeAllPagesEx;
        }
      }
      return 1;
    // The user applied settings and then closed the dialog without printing. The handles freed
    // here may be the very ones the request brought in, so its fields are cleared with them and
    // the caller keeps no dangling handle.
    case kPdResultApply:
      if (dialog.dc != nullptr) ExApi_DeleteDC(dialog.dc, &ignored);
      if (dialog.dev_mode != nullptr) ExZqMemFree(dialog.dev_mode);
      if (dialog.dev_names != nullptr) ExZqMemFree(dialog.dev_names);
      request.dc = nullptr;
      request.dev_mode = nullptr;
      request.dev_names = nullptr;
      return 2;
    // A plain cancel: the request's dev_mode and dev_names stay as the caller set them.
    default:
      request.dc = nullptr;
      return 2;
  }
}

}  // namespace

namespace printplatform {

// The property-sheet dialog of the common dialog module, which the process
// must have loaded: 0 (S_OK), the dialog's failing HRESULT, or -1 when the
// module or its entry is missing. API lock 1 is held for the dialog.
int32_t ExApi_PrintDlgEx(PrintDlgExA* dialog, uint32_t* error, char* name) {
  ApiLockGuard hold;
  uint32_t failure = 0;
  // GetModuleHandle neither loads the module nor adds a reference to it, so there is nothing to
  // unload on the way out.
  void* module = ExApi_GetModuleHandle(kCommonDialogModule, &failure);
  if (module == nullptr) {
    *error = failure;
    name_step(name, "GetModuleHandle");
    return -1;
  }
  auto* entry = reinterpret_cast<int32_t (*)(void*)>(ExZqModGetAddress(module, "PrintDlgExA", &failure));
  if (entry == nullptr) {
    *error = failure;
    name_step(name, "GetProcAddress");
    return -1;
  }
  const int32_t result = entry(dialog);
  // The HRESULT reaches `error` with the same 32 bits: -2147024809 is stored as 0x80070057.
  if (result != 0) {
    *error = static_cast<uint32_t>(result);
    name_step(name, "PrintDlgEx");
  }
  return result;
}

}  // namespace printplatform

PRINTPLATFORM_API int32_t ExApi_PrintDlgDisp(PrintDlgRequest* request, uint32_t* error, char* name) {
  uint32_t local = 0;
  // From here on the helpers can write and read the error without testing the pointer.
  if (error == nullptr) error = &local;
  if (request == nullptr) {
    *error = 87;   // ERROR_INVALID_PARAMETER
    return 0;
  }
  // A version query that fails gives -1, which is below 6 and therefore leads to the classic
  // dialog.
  const int32_t platform_class = ExZqEnvPlatform(nullptr, nullptr, nullptr, error);
  return platform_class >= kPropertySheetClass ? property_sheet_dialog(*request, error, name)
                                               : classic_dialog(*request, error, name);
}
