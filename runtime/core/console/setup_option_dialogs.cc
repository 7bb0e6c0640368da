// The setup window's run inside the option load, its option-name chooser
// (QTR1KFWP) and its About box (QTR1ABT). Dialogs come from the dialog
// library of the installed language.

#include <cstdio>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/os/settings/registry.h"
#include "platform/ui/dialogs/dialog_resources.h"
#include "runtime/core/console/setup_window.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/options/option_sources.h"

namespace runcore {
namespace {

namespace ui = platform::ui;

constexpr uint32_t kNamesList = 9301;
constexpr uint32_t kTakeName = 9302;
constexpr uint32_t kHelpButton = 9503;
constexpr uint16_t kChooserTitle = 46, kTakeText = 54, kCancelText = 55;
constexpr uint16_t kSetupTitle = 1;
constexpr uint32_t kWindowNotMade = 93;
constexpr size_t kYmkOnlyName = 21;  // @ZEV_CI_CODETYPE's place in the list
constexpr uint32_t kChooserHelp = 2995;

// The option names the chooser offers, in their order.
constexpr const char16_t* kOptionNames[] = {
    u"@GOPT", u"@MGPRM", u"@IconDLL", u"@IconName", u"@ScrnSize", u"@MessOutFile", u"@CnslWinSize",
    u"@CnslBufLine", u"@WinCloseMsg", u"@EnvSetWindow", u"@AllFileExclusive", u"@CnslFont", u"@ScrnFont",
    u"@PrinterFontName", u"@ZEV_ENTRYFILE", u"@ZEV_PSFILE_DSP", u"@ZEV_PSFILE_PRT", u"@ZEV_PSFILE_ZUB", u"@ODBC_Inf",
    u"@ZEV_CIINF", u"@NoMessage", u"@ZEV_CI_CODETYPE", u"@ZEV_PrinterANK_Size", u"@PRN_FormName_xxx",
    u"@DefaultFCB_Name", u"@ZEV_PSFILE_APL", u"@ZEV_DPCLIB_Inf", u"@ZEV_DocumentName_xxxx", u"@ZEV_PrintInfoFile",
    u"SYSCOUNT", u"@ZEV_InstanceBlock", u"@ZEV_ClassInfFile", u"FOVLDIR", u"OVD_SUFFIX", u"FOVLTYPE", u"@ShowIcon",
    u"@ExitSessionMSG", u"TERMINATOR", u"FCBxxxx", u"@ZEV_PrintTextPosition", u"@ZEV_TextAlign",
    u"@ZEV_ATTACH_TOOL", u"@ZEV_OverlayPrintSPEC", u"@ZEV_CONSOLE", u"@ZEV_MESSAGE", u"@ZEV_OverlayPrintOffset",
    u"@ZEV_SCREEN_POSITION", u"@ZEV_THREAD_MODE", u"@ZEV_CBRINFO", u"@ZEV_DOLVENRA_THREAD", u"@ZEV_SAF_LOGFILE",
    u"@ZEV_SAF_SEVERITY", u"@ZEV_CGI_LOGFILE", u"@ZEV_CGI_SEVERITY", u"@ZEV_ISAPI_LOGFILE", u"@ZEV_ISAPI_SEVERITY",
    u"@ZEV_WEB_OUT_CODE", u"@ZEV_PrintFontTable", u"@ZEV_FUNCTION_NATIONAL", u"@ZEV_TRAILING_BLANK_RECORD",
};
// Adding or dropping a name stops the build here. The count does not notice a changed order, yet
// kYmkOnlyName is a position in this table and must move with its name.
static_assert(sizeof kOptionNames / sizeof kOptionNames[0] == 60, "the chooser's names");

std::u16string wide(const std::string& text) { return platform::os::utf8_to_utf16(text).value_or(u""); }

// Offers the option names in table order, leaving one of them out unless the run is a YMK one.
void fill_names(PCB* pcb, ui::WindowHandle dialog) {
  bool ymk = (pcb->process_code_set_kind & 0x80) != 0;
  for (size_t i = 0; i < sizeof kOptionNames / sizeof kOptionNames[0]; ++i) {
    // Leaving the name out moves the later ones up by one line. That does no harm, because
    // choose_option_name takes the text of the chosen line and not its index.
    if (i == kYmkOnlyName && !ymk) continue;
    intptr_t added = ui::send_item_message(dialog, kNamesList, ui::kListAddStringMessage, 0,
                                           reinterpret_cast<intptr_t>(kOptionNames[i]));
    if (added < 0) return;  // the list takes no more: the dialog opens with what it has
  }
}

// Every message asks QTR1PCBD for the PCB, so the procedure does not need the init parameter and
// also works behind the exported QTR1KFWP.
intptr_t chooser_procedure(ui::WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t) {
  PCB* pcb = QTR1PCBD();
  switch (message) {
    case ui::kInitDialogMessage:
      ui::set_window_title(dialog, wide(runtime_text(pcb, kChooserTitle)));
      ui::set_item_text(dialog, kTakeName, wide(runtime_text(pcb, kTakeText)));
      ui::set_item_text(dialog, ui::kCancelCommand, wide(runtime_text(pcb, kCancelText)));
      fill_names(pcb, dialog);
      return 1;
    case ui::kCommandMessage: {
      uint32_t id = first & 0xFFFF;
      // The control's id becomes the dialog's result; choose_option_name acts on kTakeName and
      // ignores a cancel.
      if (id == kTakeName || id == ui::kCancelCommand) {
        finish_option_dialog(pcb, dialog, id);
        return 1;
      }
      if (id != kHelpButton) return 0;
      open_runtime_help(pcb, kChooserHelp);
      return 1;
    }
    case ui::kHelpMessage: open_runtime_help(pcb, kChooserHelp); return 1;
    default: return 0;
  }
}

// The registry value "EnvSetWindow" of the local machine: 1 shows the
// window unless @EnvSetWindow is UNUSE, 2 only when it is USE.
bool setup_window_due(PCB* pcb) {
  // Decides in two stages: the registry value must allow the window at all, then the option
  // @EnvSetWindow settles it. A missing key or value means no window.
  platform::os::RegistryKey key;
  if (platform::os::open_key(platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine),
                             "SOFTWARE\\KARNELL\\COBOL", platform::os::KeyAccess::kRead,
                             key) != platform::os::RegistryResult::kSuccess) {
    return false;
  }
  uint32_t type = 0, value = 0, size = sizeof value;
  // Only a value of exactly four bytes is taken as the number.
  if (platform::os::query_value(key, "EnvSetWindow", &type, &value, &size) != platform::os::RegistryResult::kSuccess ||
      size != sizeof value) {
    return false;
  }
  if (value != 1 && value != 2) return false;
  std::string option;
  // Five bytes are just enough for "UNUSE" without a closing null, which is why the text is built
  // from the returned length.
  char buffer[5];
  // The program's section goes before the global table and the first hit ends the search, even
  // when its value is empty. The 13 passed below is the length of "@EnvSetWindow".
  for (int table : {OPTION_TABLE_SECTION, OPTION_TABLE_GLOBAL}) {
    int32_t length = pcb->vector.QTR1AENV(pcb, OPTION_LOOKUP, "@EnvSetWindow", buffer, 13, sizeof buffer, table, 0);
    if (length >= 0) {
      option.assign(buffer, static_cast<size_t>(length));
      break;
    }
    // Reached in the last round only, when neither table has the option.
    if (table == OPTION_TABLE_GLOBAL) option = read_option(pcb, "@EnvSetWindow", sizeof buffer).value_or("");
  }
  // An option found nowhere counts as empty: with the value 1 the window is shown, with 2 it is
  // not.
  return value == 1 ? option != "UNUSE" : option == "USE";
}

// Gives the exported procedure, which takes an untyped window, the signature that create_dialog
// expects.
intptr_t setup_window_procedure(ui::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  return QTR1WENP(window, message, first, second);
}

}  // namespace

std::optional<ui::DialogTemplate> setup_dialog(PCB* pcb, uint32_t id) {
  return ui::load_dialog(pcb->language_library[0], id);
}

// The About box runs under dialog_box and so ends through end_dialog, unlike the option dialogs,
// which end by a posted message. Only its OK command closes it.
intptr_t about_procedure(ui::WindowHandle window, uint32_t message, uintptr_t first, intptr_t) {
  if (message == ui::kCommandMessage && (first & 0xFFFF) == ui::kOkCommand) {
    ui::end_dialog(window, 0);
    return 1;
  }
  return 0;
}

// Runs a dialog as if it were modal: the main and setup windows are disabled, and a message loop
// of its own turns until finish_option_dialog posts the user message. The act callback is called
// while the dialog still exists, so it can read the lists, and it has to check dialog_result
// itself because it is also called after a cancel.
void run_option_dialog(SetupWindow* w, uint32_t id, ui::DialogProcedure procedure,
                       const std::function<void(ui::WindowHandle dialog)>& act) {
  auto dialog_template = setup_dialog(w->pcb, id);
  if (!dialog_template) return;  // a dialog that cannot be made does nothing
  // Cleared first, so that a loop that ends without a result does not repeat the last dialog's
  // choice.
  w->dialog_result = 0;
  ui::WindowHandle dialog =
      ui::create_dialog(*dialog_template, procedure, w->window, reinterpret_cast<intptr_t>(w->pcb));
  // Nothing is disabled yet at this point, so a failed creation leaves the other windows usable.
  if (dialog == nullptr) return;
  w->option_dialog = dialog;
  auto* main_window = w->record != nullptr ? static_cast<ui::WindowHandle>(w->record->window) : nullptr;
  if (main_window != nullptr) ui::enable_window(main_window, false);
  ui::enable_window(w->window, false);
  ui::Message message{};
  while (ui::get_message(message)) {
    // The window is compared too, because a user message may be meant for another window.
    if (message.message == ui::kUserMessage && message.window == dialog) break;
    // Lets the dialog have its keyboard handling, such as Tab and Enter; whatever is not for the
    // dialog goes to its own window.
    if (!ui::is_dialog_message(dialog, message)) ui::dispatch_message(message);
  }
  // The windows are enabled before the dialog is destroyed. Were they still disabled then, the
  // system would pass the activation to some other window.
  if (main_window != nullptr) ui::enable_window(main_window, true);
  ui::enable_window(w->window, true);
  act(dialog);
  ui::destroy_window(dialog);
  w->option_dialog = nullptr;
}

void finish_option_dialog(PCB* pcb, ui::WindowHandle dialog, intptr_t result) {
  // The result is stored before the message that ends the loop. A host's dialog may have no setup
  // window; its result is dropped, but the message is still posted.
  if (SetupWindow* w = setup_window_of(pcb)) w->dialog_result = result;
  // It must be posted: a sent message would go straight to the dialog procedure and the loop in
  // run_option_dialog would never see it.
  ui::post_message(dialog, ui::kUserMessage, 0, 0);
}

std::u16string selected_line(ui::WindowHandle dialog, uint32_t list) {
  // A negative index means that nothing is selected, which callers get as an empty string.
  intptr_t chosen = ui::send_item_message(dialog, list, ui::kListGetSelectionMessage, 0, 0);
  if (chosen < 0) return {};
  intptr_t length = ui::send_item_message(dialog, list, ui::kListGetTextLengthMessage, static_cast<uintptr_t>(chosen), 0);
  // One more character than the length, for the null that the list writes after the text; the
  // resize below drops it again.
  std::u16string line(static_cast<size_t>(length) + 1, u'\0');
  ui::send_item_message(dialog, list, ui::kListGetTextMessage, static_cast<uintptr_t>(chosen),
                        reinterpret_cast<intptr_t>(line.data()));
  line.resize(static_cast<size_t>(length));
  return line;
}

void choose_option_name(SetupWindow* w) {
  w->dialog_command = kSetupOptionNames;
  run_option_dialog(w, kOptionNameDialog, &chooser_procedure, [&](ui::WindowHandle dialog) {
    // Choosing @GOPT gives "@GOPT=", a valid line with an empty value, and leaves it in the edit
    // line for the user to complete. With nothing selected the line is just "=", which is refused.
    if (w->dialog_result == kTakeName) set_into_program_section(w, selected_line(dialog, kNamesList) + u"=");
  });
  w->dialog_command = 0;
}

// Shows the setup window and holds up the option load until the user starts the program or the
// message loop ends. It does nothing without a main window record or program information.
void run_setup_window_when_due(OptionLoad& load) {
  PCB* pcb = load.pcb;
  auto* record = static_cast<MAIN_WINDOW_RECORD*>(pcb->main_window);
  auto* information = static_cast<PROGRAM_INFORMATION_RECORD*>(pcb->program_information);
  if (record == nullptr || information == nullptr || !setup_window_due(pcb)) return;
  // Cut to 511 characters, so that the closing null lands at index 511 at the latest. The title
  // must be stored before the window is created, because the window's set-up reads it from there.
  std::u16string title = wide(runtime_text(pcb, kSetupTitle) + " : " + record->program_name).substr(0, 511);
  std::copy(title.begin(), title.end(), information->title);
  information->title[title.size()] = u'\0';
  auto dialog_template = setup_dialog(pcb, kSetupDialog);
  ui::WindowHandle window =
      dialog_template ? ui::create_dialog(*dialog_template, &setup_window_procedure, nullptr,
                                         reinterpret_cast<intptr_t>(pcb))
                      : nullptr;
  // A missing template and a failed creation both end here, with message 93 naming the title and
  // an abnormal end under the same number.
  if (window == nullptr) {
    std::string insert = platform::os::utf16_to_utf8(title).value_or("");
    pcb->vector.QTR1MESM(pcb, kWindowNotMade, 0, 1, insert.c_str());
    abnormal_end(pcb, 0, static_cast<int32_t>(kWindowNotMade));
  }
  record->setup_window = window;
  ui::show_window(window, ui::kRestore);
  // The setup procedure answers this by giving the focus to the edit line, or to the control that
  // had it before.
  ui::send_message(window, ui::kActivateMessage, ui::kActive, 0);
  ui::Message message{};
  while (ui::get_message(message)) {
    // The handle is read from the record for each message, because start_program clears it while
    // this loop is running and its message matches only the cleared handle.
    if (message.message == ui::kUserMessage && message.window == record->setup_window) break;
    ui::dispatch_message(message);
  }
}

void destroy_setup_window(PCB* pcb) {
  auto* record = static_cast<MAIN_WINDOW_RECORD*>(pcb->main_window);
  // After start_program the handle is already cleared, and there is nothing left to destroy.
  if (record == nullptr || record->setup_window == nullptr) return;
  // Destroying the window also runs the destroy branch of the setup procedure, which frees the
  // SetupWindow. Clearing the handle afterwards makes a second call do nothing.
  ui::destroy_window(static_cast<ui::WindowHandle>(record->setup_window));
  record->setup_window = nullptr;
}

}  // namespace runcore

intptr_t QTR1ABT(void* window, uint32_t message, uintptr_t first, intptr_t second) {
  return runcore::about_procedure(static_cast<platform::ui::WindowHandle>(window), message, first, second);
}

intptr_t QTR1KFWP(void* window, uint32_t message, uintptr_t first, intptr_t second) {
  return runcore::chooser_procedure(static_cast<platform::ui::WindowHandle>(window), message, first, second);
}
