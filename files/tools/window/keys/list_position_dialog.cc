// The list-position dialog: a new place for a list entry, typed as an
// unsigned number between the bounds it is given.
#include <string>

#include "files/tools/filetools.h"
#include "files/tools/window/keys/key_dialogs.h"
#include "files/tools/window/keys/numbered_texts.h"
#include "platform/ui/dialogs/dialog.h"

namespace filetoolwin {
namespace {

namespace ui = platform::ui;

constexpr uint32_t kPositionLabel = 140;
constexpr uint32_t kPositionEdit = 1801;
constexpr uint32_t kPositionDigits = 5;
constexpr int32_t kTitleText = 139;
constexpr int32_t kLabelText = 140;
constexpr int32_t kOkText = 50;
constexpr int32_t kCancelText = 51;
constexpr int32_t kBadValueMessage = 1003;
constexpr int32_t kPositionText = 215;
constexpr int32_t kUnsignedDecimal = 4;

struct PositionRequest {
  int32_t position;
  int32_t lowest;
  int32_t highest;
};

// The typed number when it lies within the bounds.
bool typed_position(ui::WindowHandle dialog, const PositionRequest& request, int32_t& position) {
  std::string text = ansi_text(ui::item_text(dialog, kPositionEdit));
  uint32_t value = 0;
  if (FU0XCONV(nullptr, kUnsignedDecimal, text.c_str(), static_cast<int32_t>(text.size()), &value) != 0) return false;
  if (value < static_cast<uint32_t>(request.lowest) || value > static_cast<uint32_t>(request.highest)) return false;
  position = static_cast<int32_t>(value);
  return true;
}

intptr_t position_procedure(ui::WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t second) {
  static PositionRequest* request = nullptr;  // the dialog is modal: one at a time
  if (message == ui::kInitDialogMessage) {
    request = reinterpret_cast<PositionRequest*>(second);
    apply_captions(dialog, {{0, kTitleText}, {kPositionLabel, kLabelText}, {ui::kOkCommand, kOkText},
                            {ui::kCancelCommand, kCancelText}});
    ui::send_item_message(dialog, kPositionEdit, ui::kEditLimitTextMessage, kPositionDigits, 0);
    std::string current = std::to_string(static_cast<uint32_t>(request->position));
    ui::set_item_text(dialog, kPositionEdit, wide_text(current));
    ui::set_focus(ui::dialog_item(dialog, kPositionEdit));
    return 0;
  }
  if (message != ui::kCommandMessage) return 0;
  uint32_t id = first & 0xFFFF;
  if (id == ui::kOkCommand) {
    int32_t position = 0;
    if (!typed_position(dialog, *request, position)) {
      show_message(kBadValueMessage, kMessageOk, {caption_ansi(kPositionText)});
      return 1;
    }
    request->position = position;
    ui::end_dialog(dialog, 1);
  } else if (id == ui::kCancelCommand) {
    ui::end_dialog(dialog, 0);
  }
  return 1;
}

}  // namespace

int32_t run_list_position_dialog(ui::WindowHandle owner, int32_t* position, int32_t lowest, int32_t highest) {
  if (position == nullptr || lowest < 0 || highest < lowest) return 0;
  ui::DialogTemplate form;
  form.title = u"移動";
  form.controls = {
      {kPositionLabel, ui::ControlKind::kLabel, u"移動先(&M) :"},
      {kPositionEdit, ui::ControlKind::kEdit, u""},
      {ui::kOkCommand, ui::ControlKind::kButton, u"OK"},
      {ui::kCancelCommand, ui::ControlKind::kButton, u"ｷｬﾝｾﾙ"},
  };
  PositionRequest request{*position, lowest, highest};
  if (ui::dialog_box(form, position_procedure, owner, reinterpret_cast<intptr_t>(&request)) != 1) return 0;
  *position = request.position;
  return 1;
}

}  // namespace filetoolwin
