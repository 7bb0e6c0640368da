/*
 * Builds one modal dialog in three variants and carries its answers into the PrintJob. The file's
 * organization and code set pick the variant, which decides the controls shown and the way the
 * texts are checked. A thread-local pointer hands the running dialog's state to the window
 * procedure, which fills the fields at the start and has the texts checked on OK. The job's
 * numbers and key areas may change during a refused OK, so rangeGiven alone tells whether they
 * count.
 */
#include "files/tools/window/printing/range_dialogs.h"

#include <cstring>
#include <string>

#include "files/tools/window/keys/key_dialogs.h"
#include "files/tools/window/printing/range_texts.h"
#include "files/tools/window/program/program_state.h"
#include "files/tools/window/keys/numbered_texts.h"
#include "platform/os/codepages/code_page.h"
#include "platform/ui/dialogs/dialog.h"

namespace filetoolwin {

namespace {

namespace ui = platform::ui;

constexpr uint32_t kStartEdit = 2090;
constexpr uint32_t kEndEdit = 2091;
constexpr uint32_t kCountEdit = 2092;
constexpr uint32_t kKeyChoiceButton = 1432;
constexpr uint32_t kNationalCheckBox = 371;
// Ten digits are enough for 2147483647, the value that an empty end or count stands for.
constexpr uintptr_t kNumberLimit = 10;
constexpr uintptr_t kKeyLimit = 1024;

enum class RangeKind { kNumbers, kKeys, kUnicodeKeys };

struct RangeDialog {
  PrintJob* job;
  RangeKind kind;
};

// The dialog being run on this thread; the dialogs are modal, so there is
// one at a time.
thread_local RangeDialog* running = nullptr;



// The number and key variants share the edit controls and the count field, and differ in captions
// 128 to 130 against 132 to 134. Both key variants add the key choice button, and Unicode keys
// also the check box.
ui::DialogTemplate range_template(RangeKind kind) {
  ui::DialogTemplate dialog;
  bool numbers = kind == RangeKind::kNumbers;
  dialog.title = caption(numbers ? 128 : 132, u"印刷範囲指定");
  dialog.controls = {
      {numbers ? 129u : 133u, ui::ControlKind::kLabel,
       numbers ? caption(129, u"開始ﾚｺｰﾄﾞ番号(&S) :") : caption(133, u"開始ｷｰの値(&S) :")},
      {kStartEdit, ui::ControlKind::kEdit, u""},
      {numbers ? 130u : 134u, ui::ControlKind::kLabel,
       numbers ? caption(130, u"終了ﾚｺｰﾄﾞ番号(&E) :") : caption(134, u"終了ｷｰの値(&E) :")},
      {kEndEdit, ui::ControlKind::kEdit, u""},
      {131, ui::ControlKind::kLabel, caption(131, u"出力ﾚｺｰﾄﾞ件数(&N) :")},
      {kCountEdit, ui::ControlKind::kEdit, u""},
      {ui::kOkCommand, ui::ControlKind::kButton, caption(50, u"OK")},
      {ui::kCancelCommand, ui::ControlKind::kButton, caption(51, u"ｷｬﾝｾﾙ")},
  };
  if (!numbers) dialog.controls.push_back({kKeyChoiceButton, ui::ControlKind::kButton, caption(135, u"索引ｷｰ(&I)...")});
  if (kind == RangeKind::kUnicodeKeys) {
    dialog.controls.push_back(
        {kNationalCheckBox, ui::ControlKind::kCheckBox, caption(371, u"索引ｷｰの項目属性は日本語(&A)")});
  }
  return dialog;
}

void start_fields(ui::WindowHandle dialog, const RangeDialog& state) {
  uintptr_t limit = state.kind == RangeKind::kNumbers ? kNumberLimit : kKeyLimit;
  ui::send_item_message(dialog, kStartEdit, ui::kEditLimitTextMessage, limit, 0);
  ui::send_item_message(dialog, kEndEdit, ui::kEditLimitTextMessage, limit, 0);
  ui::send_item_message(dialog, kCountEdit, ui::kEditLimitTextMessage, kNumberLimit, 0);
  // Key areas hold the file's code set, which only the shift-JIS and number
  // forms show back as typed; the others start empty.
  bool shown_as_typed = state.kind == RangeKind::kNumbers ||
                        (state.job->context->codeSet != 2 && state.job->context->codeSet != 3 &&
                         state.job->context->codeSet != kCodeSetUnicode);
  if (shown_as_typed) {
    ui::set_item_text(dialog, kStartEdit, wide_text(state.job->startText));
    ui::set_item_text(dialog, kEndEdit, wide_text(state.job->endText));
  }
  ui::set_item_text(dialog, kCountEdit, wide_text(state.job->countText));
}

// Zeroes the whole area and copies at most size - 1 bytes, so the result is always terminated and
// a longer text is cut silently. The size must not be 0, since size - 1 would wrap round.
void keep_text(char* area, size_t size, const std::string& text) {
  std::memset(area, 0, size);
  std::memcpy(area, text.data(), std::min(text.size(), size - 1));
}

// OK: 0 when every text was accepted.
int32_t accept(ui::WindowHandle dialog, RangeDialog& state) {
  PrintJob* job = state.job;
  // The cut is made at ten bytes, not ten characters: ten two-byte characters shrink to five
  // before the number check sees them.
  std::string count = typed_ansi(ui::item_text(dialog, kCountEdit), kNumberLimit);
  if (state.kind == RangeKind::kNumbers) {
    std::string start = typed_ansi(ui::item_text(dialog, kStartEdit), kNumberLimit);
    std::string end = typed_ansi(ui::item_text(dialog, kEndEdit), kNumberLimit);
    // The numbers go into the job while they are checked, but the typed texts are kept only after
    // all three have passed. A good start with a bad end therefore leaves a new startNumber beside
    // the old startText.
    if (accept_record_numbers(job, start, end, count) != 0) return -1;
    keep_text(job->startText, kRangeTextSize, start);
    keep_text(job->endText, kRangeTextSize, end);
  } else {
    // The check box exists only in the Unicode variant, so the kind is tested before the control
    // is asked.
    bool national = state.kind == RangeKind::kUnicodeKeys &&
                    ui::send_item_message(dialog, kNationalCheckBox, ui::kButtonGetCheckMessage, 0, 0) ==
                        static_cast<intptr_t>(ui::kChecked);
    // Both areas are cleared before either key is converted, so a start key that fails does not
    // leave an end key from an earlier run behind it.
    std::memset(job->startText, 0, kRangeTextSize);
    std::memset(job->endText, 0, kRangeTextSize);
    KeyConversion conversion = key_conversion(program_state().conversion);
    if (accept_key_text(job, ui::item_text(dialog, kStartEdit), national, conversion, job->startText) != 0) return -1;
    if (accept_key_text(job, ui::item_text(dialog, kEndEdit), national, conversion, job->endText) != 0) return -1;
    // Lengths can be checked only after conversion, because it changes the byte count: 漢A is two
    // typed characters but four bytes in UTF-8.
    if (accept_key_lengths(job) != 0) return -1;
    if (accept_record_count(job, count) != 0) return -1;
  }
  keep_text(job->countText, kNumberTextSize, count);
  return 0;
}

intptr_t range_procedure(ui::WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t second) {
  (void)second;
  RangeDialog* state = running;
  // The pointer is set before the dialog is created, so the initialising message already finds its
  // state. Without a running dialog the message is left unhandled.
  if (state == nullptr) return 0;
  if (message == ui::kInitDialogMessage) {
    start_fields(dialog, *state);
    return 1;
  }
  if (message != ui::kCommandMessage) return 0;
  // The low 16 bits hold the control's identifier. Notifications from the edit fields arrive as
  // commands too and fall through to the default case.
  switch (static_cast<uint32_t>(first & 0xFFFF)) {
    case ui::kOkCommand:
      // After a refused text, rangeGiven keeps its earlier value until an accepted OK or a Cancel.
      if (accept(dialog, *state) == 0) {
        state->job->rangeGiven = 1;
        ui::end_dialog(dialog, 1);
      }
      return 1;
    case ui::kCancelCommand:
      state->job->rangeGiven = 0;
      ui::end_dialog(dialog, 0);
      return 1;
    case kKeyChoiceButton: {
      // The choice is made on a copy, so leaving the key dialog without OK keeps the old key.
      // Texts already typed are measured against the new key at the next OK.
      int32_t key = state->job->keyOfReference;
      if (run_key_choice_dialog(dialog, state->job->file, &key) == 1) state->job->keyOfReference = key;
      return 1;
    }
    default: return 0;
  }
}

}  // namespace

int32_t run_range_dialog(PrintJob* job, ui::WindowHandle owner) {
  RangeDialog state{job, RangeKind::kNumbers};
  if (job->file->organization == kFileIndexed) {
    state.kind = job->context->codeSet == kCodeSetUnicode ? RangeKind::kUnicodeKeys : RangeKind::kKeys;
  }
  // The state lives on this stack frame, so the pointer may be set only while dialog_box runs. The
  // previous value is put back instead of null, which keeps an outer run on the same thread
  // intact.
  RangeDialog* outer = running;
  running = &state;
  intptr_t result = ui::dialog_box(range_template(state.kind), range_procedure, owner, 0);
  running = outer;
  return result == 1 ? 1 : 0;
}

}  // namespace filetoolwin
