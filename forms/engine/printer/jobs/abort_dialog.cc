// The printer window that owns the abort dialog, and the dialog: a notice,
// the document's name and a cancel button, made from the engine's own
// template "k4tuzqdlg".
#include <cstring>

#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/engine_strings.h"
#include "forms/engine/session/session_entries.h"
#include "forms/engine/session/session_table.h"
#include "forms/platform/api_members.h"
#include "forms/platform/text_services.h"
#include "platform/os/codepages/code_page.h"
#include "platform/os/libraries/resource_table.h"

// The engine's dialog template: 101 x 61 dialog units, caption "帳票印刷",
// the printing notice, the document's name and the cancel button, whose
// texts are set when the dialog is made.
namespace {
constexpr uint32_t kAbortDialogId = 1;
const COBPLAT_DIALOG_CONTROL kAbortDialogControls[] = {
    {601, "LABEL", "", 0}, {602, "LABEL", "", 0}, {603, "BUTTON", "", 0}, {0, nullptr, nullptr, 0}};
}  // namespace

COBPLAT_DIALOG_TABLE = {{kAbortDialogId, "帳票印刷", kAbortDialogControls, nullptr}, {0, nullptr, nullptr, nullptr}};
COBPLAT_DATA_TABLE = {{formengine::kAbortDialogTemplate, kAbortDialogId}, {nullptr, 0}};

namespace formengine {
namespace {

constexpr uint32_t kEngineClassString = 170;
constexpr size_t kClassNameLimit = 32;
constexpr uint32_t kPrinterWindowStyle = 0x08CF0000;  // overlapped window, disabled
constexpr int32_t kDefaultPlace = static_cast<int32_t>(0x80000000);
constexpr int32_t kHide = 0;
constexpr int32_t kShowNormal = 1;
constexpr uint32_t kNoSize = 0x0001;
constexpr uint32_t kInitDialog = 0x0110;
constexpr uint32_t kCommand = 0x0111;
constexpr int32_t kSessionSlot = 0;
constexpr int32_t kDialogSlot = 2;
constexpr const char kSource[] = "Zqwwrdlg";

std::string ansi(const char* utf8) { return platform::os::utf8_to_ansi_with_default(utf8, '?'); }

Zelct* session_of_dialog(void* dialog) {
  const intptr_t found = Zqccm_SesTblFindGet(kDialogSlot, reinterpret_cast<uintptr_t>(dialog), kSessionSlot);
  return found <= 0 ? nullptr : reinterpret_cast<Zelct*>(found);
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfwr_CreatePrinterWindow(WinDevtbl* dev, const void* instance) {
  char class_name[kClassNameLimit + 1] = {};
  std::strncpy(class_name, engine_string(kEngineClassString), kClassNameLimit);
  const std::string title = ansi("Zeld ﾌﾟﾘﾝﾀ");
  dev->window_error = 0;
  void* window = ExApi_CreateWindow(class_name, title.c_str(), kPrinterWindowStyle, kDefaultPlace, kDefaultPlace,
                                    kDefaultPlace, kDefaultPlace, nullptr, nullptr, instance, nullptr,
                                    &dev->window_error);
  if (window == nullptr) return -1;
  dev->owner_window = window;
  uint32_t error = 0;
  ExApi_ShowWindow(window, kHide, &error);
  return 0;
}

extern "C" int32_t zqfwr093_abtdlg(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if ((ditbl->flags & kOptionAbortDialog) == 0) return 1;
  dev->dev_flags |= kDevAbortDialogShown;
  uint32_t error = 0;
  void* dialog = ExApi_CreateDialogParam(const_cast<void*>(ditbl->instance), kAbortDialogTemplate, dev->owner_window,
                                         reinterpret_cast<platform::ui::WindowProcedure>(&zqfcm302_abdlg),
                                         reinterpret_cast<intptr_t>(ditbl->session), &error);
  if (dialog == nullptr) {
    set_error(ctx, result_code("86", 0x02B3), "ExApi_CreateDialogParam", error);
    ZqLogEnt_CallTrace(ctx->log, kSource, __LINE__, "zqfwr093_abtdlg", ctx, "ExApi_CreateDialogParam", error);
    return 0;
  }
  dev->abort_dialog = dialog;
  Zqccm_SesTblSet(ditbl->session_entry, kDialogSlot, reinterpret_cast<uintptr_t>(dialog));
  const PrinterSettings& settings = settings_of(ditbl);
  const char* title = settings.dialog_title[0] != '\0' ? settings.dialog_title : ExZqEnvGetWindowTitle(dev->module);
  if ((ditbl->flags & kOptionCancelHonoured) == 0) {
    ExApi_ShowWindow(ExApi_GetDlgItem(dialog, kItemCancel, &error), kHide, &error);
  }
  if (title != nullptr) ExApi_SetWindowText(dialog, title, &error);
  ExApi_ShowWindow(dialog, kShowNormal, &error);
  return 1;
}

extern "C" void zqfwr_CenterDialog(void* dialog) {
  uint32_t error = 0;
  platform::ui::Rect desktop{};
  platform::ui::Rect own{};
  ExApi_GetWindowRect(ExApi_GetDesktopWindow(&error), &desktop, &error);
  ExApi_GetWindowRect(dialog, &own, &error);
  const int32_t width = own.right - own.left;
  const int32_t height = own.bottom - own.top;
  const int32_t x = (desktop.right - width - desktop.left) / 2;
  const int32_t y = (desktop.bottom - height - desktop.top) / 2;
  ExApi_SetWindowPos(dialog, nullptr, x, y, 0, 0, kNoSize, &error);
}

// Any command of the dialog (its button, Esc, Enter) asks for the abort,
// unless the cancel button is hidden or no job is shown.
FORMENGINE_API intptr_t zqfcm302_abdlg(void* dialog, uint32_t message, uintptr_t, intptr_t parameter) {
  uint32_t error = 0;
  if (message == kInitDialog) {
    auto* session = reinterpret_cast<Zelct*>(parameter);
    zqfwr_CenterDialog(dialog);
    if (session != nullptr && session->ditbl != nullptr) {
      ExApi_SetDlgItemText(dialog, kItemDocument, settings_of(session->ditbl).document_name, &error);
      ExApi_SetDlgItemText(dialog, kItemPrinting, ExZqEnvGetPrinting(session->module), &error);
      ExApi_SetDlgItemText(dialog, kItemCancel, ExZqEnvGetCancelButton(session->module), &error);
    }
    return 1;
  }
  if (message != kCommand) return 0;
  Zelct* session = session_of_dialog(dialog);
  auto* dev = session != nullptr ? static_cast<WinDevtbl*>(session->device_work) : nullptr;
  if (dev == nullptr || dev->ignore_cancel == 1 || (dev->dev_flags & kDevAbortDialogShown) == 0) return 1;
  dev->user_cancel = 1;
  settings_of(session->ditbl).abort_in_progress = 1;
  return dev->user_cancel;
}
