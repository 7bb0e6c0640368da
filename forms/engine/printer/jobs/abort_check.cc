// The user's cancel of a job: the abort procedure the spooler asks between
// pages, the message pump at the end of every page, and the check every
// device operation makes before it draws.
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/jobs/printer_retry.h"
#include "forms/engine/session/session_entries.h"
#include "forms/engine/session/session_table.h"
#include "forms/platform/api_members.h"

namespace formengine {
namespace {

constexpr uint32_t kRemove = 1;
constexpr int32_t kSessionSlot = 0;
constexpr int32_t kPrinterContextSlot = 1;

// Hands one waiting message to the abort dialog, or dispatches it; false
// when none is waiting.
bool serve_one(void* dialog) {
  platform::ui::Message message{};
  uint32_t error = 0;
  if (ExApi_PeekMessage(&message, nullptr, 0, 0, kRemove, &error) == 0) return false;
  if (dialog != nullptr && ExApi_IsDialogMessage(dialog, &message, &error) != 0) return true;
  ExApi_TranslateMessage(&message, &error);
  ExApi_DispatchMessage(&message, &error);
  return true;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

FORMENGINE_API int32_t zqfcm301_abprc(void* dc, int32_t) {
  const intptr_t found = Zqccm_SesTblFindGet(kPrinterContextSlot, reinterpret_cast<uintptr_t>(dc), kSessionSlot);
  auto* session = found <= 0 ? nullptr : reinterpret_cast<Zelct*>(found);
  auto* dev = session != nullptr ? static_cast<WinDevtbl*>(session->device_work) : nullptr;
  if (dev == nullptr) return 1;
  while (dev->user_cancel == 0 && serve_one(dev->abort_dialog)) {
  }
  return dev->user_cancel == 0 ? 1 : 0;
}

extern "C" void zqfwr_PumpMessages(WinDevtbl* dev) {
  while (serve_one(dev->abort_dialog)) {
  }
}

// A cancel ends the page open on the printer (so that the print system's
// page is closed as it was begun) and then cancels the print system's job,
// which discards its pages, that one included.
extern "C" int32_t zqfwr360_brkchk(Ditbl* ditbl, WinDevtbl* dev) {
  if ((ditbl->flags & kOptionAbortDialog) == 0) return 0;
  if (dev->user_cancel != 0) {
    uint32_t error = 0;
    if (settings_of(ditbl).draw_mode == kRoutePrinter) zqfpg391_endpage(dev->printer_dc, ditbl, dev);
    if ((dev->dev_flags & kDevDocumentStarted) != 0) ExApi_AbortDoc(dev->printer_dc, &error);
    dev->dev_flags &= ~kDevPageStarted;
    dev->user_cancel = 0;
    settings_of(ditbl).abort_in_progress = 0;
    dev->dev_flags = (dev->dev_flags | kDevJobAborted) & ~kDevAbortDialogShown;
    return 1;
  }
  return (dev->dev_flags & kDevJobAborted) != 0 ? 1 : 0;
}
