// The choosers that fill in values: a file, a printer, the console and
// screen fonts and the printer fonts; and the About box.

#include <cmath>
#include <cstdio>

#include "platform/os/codepages/code_page.h"
#include "platform/os/messages/message_box_flags.h"
#include "platform/ui/common_dialogs/common_dialogs.h"
#include "platform/ui/common_dialogs/save_as_dialog.h"
#include "setup/envsetup/dialog/setup_dialog.h"
#include "setup/envsetup/file/setup_texts.h"

namespace envsetup {
namespace {

// Lets the user pick a value in a dialog and puts the result into the main dialog's name and value
// fields. Nothing here changes the section in memory or the file: the text waits in the fields
// until Set takes it. The font choosers fill in both fields, the file and printer choosers the
// value alone, and a cancelled chooser leaves both as they were. The printer font dialog runs its
// own message loop; its procedure stores the answer in printer_font_answer and then posts the
// message that ends the loop.
void show_name_and_value(SetupSession& session, std::u16string_view name, std::u16string_view value) {
  ui::set_item_text(session.dialog, kNameBox, name);
  ui::set_item_text(session.dialog, kValueField, value);
}

// The point size of a character height in logical units.
int16_t point_size(int32_t height) {
  if (height == -1) return 1;
  // Subtracting 0.25 before rounding up makes a quarter point go down and a half or three quarters
  // go up: -16 gives 12 - 0.25 = 11.75, so 12; -15 gives 11.25 - 0.25 = 11, so 11; -14 gives 10.5
  // - 0.25 = 10.25, so 11.
  return static_cast<int16_t>(std::ceil(height * 3.0 / -4.0 - 0.25));
}

struct PrinterFontAnswer {
  std::u16string mincho;
  std::u16string gothic;
};
// The dialog procedure receives no session, so it passes the two names on through this variable.
// It is shared by the whole process and holds an answer only after the loop has returned true.
PrinterFontAnswer printer_font_answer;

std::u16string selected_line(ui::WindowHandle dialog, uint32_t list) {
  intptr_t index = ui::send_item_message(dialog, list, ui::kListGetSelectionMessage, 0, 0);
  // A negative index means that no line is selected. The empty name then leaves its place in the
  // value empty, so OK without any selection gives "(,)".
  if (index < 0) return {};
  return ui::list_items(dialog, list)[static_cast<size_t>(index)];
}

// The procedure does not close the dialog itself. It posts a message to it, and
// choose_printer_fonts destroys the window once the loop has seen that message.
intptr_t printer_font_procedure(ui::WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t) {
  if (message != ui::kCommandMessage) return 0;
  uint32_t id = static_cast<uint32_t>(first & 0xFFFF);
  if (id == ui::kOkCommand) {
    // The selections are read here, before the done message is posted, while the lists still
    // exist; Cancel stores nothing.
    printer_font_answer = {selected_line(dialog, kMinchoList), selected_line(dialog, kGothicList)};
  }
  if (id == ui::kOkCommand || id == ui::kCancelCommand) {
    ui::post_message(dialog, kPrinterFontDoneMessage, id == ui::kOkCommand ? 1 : 0, 0);
  }
  return 0;
}

ui::DialogTemplate printer_font_template(bool japanese) {
  using ui::ControlKind;
  if (japanese) {
    return ui::DialogTemplate{u"プリンタフォント",
                              {{kMinchoList, ControlKind::kListBox, u"明朝(&M)"},
                               {kGothicList, ControlKind::kListBox, u"ゴシック(&G)"},
                               {ui::kOkCommand, ControlKind::kButton, u"OK"},
                               {ui::kCancelCommand, ControlKind::kButton, u"キャンセル"},
                               {kDialogHelpButton, ControlKind::kButton, u"ヘルプ"}},
                              {}};
  }
  return ui::DialogTemplate{u"Printer Font",
                            {{kMinchoList, ControlKind::kListBox, u"&MINCHO"},
                             {kGothicList, ControlKind::kListBox, u"&GOTHIC"},
                             {ui::kOkCommand, ControlKind::kButton, u"OK"},
                             {ui::kCancelCommand, ControlKind::kButton, u"Cancel"},
                             {kDialogHelpButton, ControlKind::kButton, u"Help"}},
                            {}};
}

// Fills a list with the faces until it takes no more.
void fill_faces(ui::WindowHandle dialog, uint32_t list, const std::vector<std::u16string>& faces) {
  // The first face that the list refuses ends the filling, and the faces after it are not tried.
  for (const auto& face : faces) {
    if (ui::send_item_message(dialog, list, ui::kListAddStringMessage, 0, reinterpret_cast<intptr_t>(face.c_str())) <
        0) {
      return;
    }
  }
}

// The printer font dialog's own loop, until the dialog says it is done;
// true for OK.
bool run_printer_font_loop(ui::WindowHandle printer) {
  ui::Message message{};
  while (ui::get_message(message)) {
    // The done message is taken out here and not dispatched; its first parameter is 1 for OK and 0
    // for Cancel.
    if (message.window == printer && message.message == kPrinterFontDoneMessage) return message.first == 1;
    if (!ui::is_dialog_message(printer, message)) ui::dispatch_message(message);
  }
  // get_message has returned false, which means a quit message. It was meant for the loops further
  // out as well, so it is posted again with its exit code, and the dialog counts as cancelled.
  ui::post_quit_message(static_cast<int>(message.first));
  return false;
}

intptr_t about_procedure(ui::WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t) {
  uint32_t id = static_cast<uint32_t>(first & 0xFFFF);
  // OK and Cancel both close the box, and the command becomes the dialog's result, which
  // show_about_box ignores.
  if (message == ui::kCommandMessage && (id == ui::kOkCommand || id == ui::kCancelCommand)) {
    ui::end_dialog(dialog, id);
  }
  return 0;
}

}  // namespace

void choose_value_file(SetupSession& session) {
  ui::FileDialogRequest request;
  request.owner = session.dialog;
  request.filter = std::string(setup_text(kAnyFileFilterText)) + "||";
  // A path that cannot be converted to UTF-16 empties the value field, while a cancelled dialog
  // leaves it alone.
  if (auto chosen = ui::open_file_dialog(request)) {
    ui::set_item_text(session.dialog, kValueField, platform::os::utf8_to_utf16(*chosen).value_or(u""));
  }
}

void choose_printer_name(SetupSession& session) {
  if (auto printer = ui::choose_printer(session.dialog)) {
    // The whole value is replaced, not only a part of it: the device LP1 gives "PRTNAME:LP1". The
    // name box is not touched, so the user still has to choose the variable.
    ui::set_item_text(session.dialog, kValueField, u"PRTNAME:" + printer->device);
  }
}

void choose_console_font(SetupSession& session, bool screen) {
  ui::FontDialogOptions options;
  options.owner = screen ? nullptr : session.dialog;
  options.initial_character_set = 128;
  // The limits hold for the screen font only: no styles, and sizes from 8 to 96. The console font
  // keeps the defaults of the options.
  if (screen) {
    options.styles = false;
    options.smallest_size = 8;
    options.largest_size = 96;
  }
  if (auto font = ui::choose_font(options)) {
    char size[16];
    std::snprintf(size, sizeof size, "%d", point_size(font->height));
    // The value has the form "(face,size)", so a face Courier with height -16 gives
    // "(Courier,12)".
    std::u16string value = u"(" + font->face + u"," + platform::os::utf8_to_utf16(size).value_or(u"") + u")";
    show_name_and_value(session, screen ? u"@ScrnFont" : u"@CnslFont", value);
  }
  // This stands outside the branch above, so with YMK chosen the message appears after a cancelled
  // font dialog too.
  if (session.codeChoice == 1) {
    show_setup_message(setup_text(kYmkFontText), kConsoleFontCaption,
                       platform::os::kBoxIconInformation | platform::os::kBoxTaskModal);
  }
}

void choose_printer_fonts(SetupSession& session) {
  ui::WindowHandle printer = ui::create_dialog(printer_font_template(session.japanese), &printer_font_procedure, session.dialog, 0);
  // Without a window there is nothing to wait for, so this returns before the main dialog is
  // disabled.
  if (printer == nullptr) {
    char text[400];
    std::snprintf(text, sizeof text, "%s err=%d", std::string(setup_text(kPrinterFontFailedText)).c_str(), 8);
    show_setup_message(text, kTitleText, 0);
    return;
  }
  std::vector<std::u16string> faces = ui::screen_font_faces();
  fill_faces(printer, kMinchoList, faces);
  fill_faces(printer, kGothicList, faces);
  // Disabling the main dialog makes the printer font dialog act as a modal one. Every path from
  // here on must reach the enabling at the end, or the main dialog would stay dead to input.
  ui::enable_window(session.dialog, false);
  // Emptied before the loop starts, so that names from an earlier call cannot show up again.
  printer_font_answer = {};
  if (run_printer_font_loop(printer)) {
    show_name_and_value(session, u"@PrinterFontName",
                        u"(" + printer_font_answer.mincho + u"," + printer_font_answer.gothic + u")");
  }
  ui::destroy_window(printer);
  ui::enable_window(session.dialog, true);
}

void show_about_box(SetupSession& session) {
  bool japanese = session.japanese;
  ui::DialogTemplate about{japanese ? u"バージョン情報" : u"About Quorvane",
                           {{100, ui::ControlKind::kLabel,
                             japanese ? u"Quorvane COBOL 実行環境設定ツール" : u"Quorvane COBOL Run-time Environment Setup Tool"},
                            {101, ui::ControlKind::kLabel, japanese ? u"バージョン 100.1" : u"Version 100.1"},
                            {ui::kOkCommand, ui::ControlKind::kButton, u"OK"}},
                           {}};
  ui::dialog_box(about, &about_procedure, session.dialog, 0);
}

}  // namespace envsetup
