#include "setup/aclsetup/progress_window.h"

#include "platform/ui/dialogs/dialog.h"

namespace {

namespace ui = platform::ui;

constexpr uint32_t kProgressBar = 1001;
constexpr uint32_t kProgressText = 1002;
constexpr uint32_t kPaintMessage = 0x000F;

WalkPlan* current_plan = nullptr;

void walk(WalkPlan& plan, ui::WindowHandle window, uint32_t* count_only) {
  if (plan.folders) {
    plan.folder.countOnly = count_only;
    plan.folder.processed = &plan.processed;
    plan.folder.progressWindow = count_only == nullptr ? window : nullptr;
    change_folder(&plan.folder);
  } else {
    plan.key.countOnly = count_only;
    plan.key.processed = &plan.processed;
    plan.key.progressWindow = count_only == nullptr ? window : nullptr;
    change_key(&plan.key);
  }
}

void set_range(ui::WindowHandle window, uint32_t count) {
  ui::send_item_message(window, kProgressBar, ui::kProgressSetRangeMessage, 0, count);
}

intptr_t progress_procedure(ui::WindowHandle window, uint32_t message, uintptr_t first, intptr_t) {
  WalkPlan* plan = current_plan;
  if (plan == nullptr) return 0;
  switch (message) {
    case ui::kInitDialogMessage:
      ui::show_window(ui::dialog_item(window, ui::kCancelCommand), ui::kHide);
      walk(*plan, window, &plan->count);
      set_range(window, plan->count);
      return 1;
    case kPaintMessage:
      ui::send_item_message(window, kProgressBar, ui::kProgressSetPositionMessage, plan->processed, 0);
      return 0;
    case ui::kCommandMessage:
      if ((first & 0xFFFF) == ui::kCancelCommand) {
        set_range(window, plan->count);
        walk(*plan, window, nullptr);
      }
      return 0;
    default: return 0;
  }
}

}  // namespace

void run_progress_window(WalkPlan& plan) {
  current_plan = &plan;
  ui::DialogTemplate dialog{u"",
                            {{ui::kCancelCommand, ui::ControlKind::kButton, u"Cancel"},
                             {kProgressText, ui::ControlKind::kLabel, u"Setting security:"},
                             {kProgressBar, ui::ControlKind::kProgressBar, u""}},
                            {}};
  ui::WindowHandle window = ui::create_dialog(dialog, &progress_procedure, nullptr, 0);
  if (window != nullptr) {
    ui::send_message(window, ui::kCommandMessage, ui::kCancelCommand, 0);
    ui::destroy_window(window);
  }
  current_plan = nullptr;
}
