// The attribute dialog and AttrDisplayText, through which the attribute
// command of filetools shows its report when it runs inside this program:
// the report's lines in a list, owned by the current owner window.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/tools/filetools.h"
#include "files/tools/window/keys/entry_list.h"
#include "files/tools/window/keys/numbered_texts.h"
#include "files/tools/window/program/owner_window.h"
#include "platform/os/codepages/code_page.h"
#include "platform/ui/dialogs/dialog.h"

namespace filetoolwin {
namespace {

namespace ui = platform::ui;

constexpr uint32_t kReportList = 1812;
constexpr int32_t kTitleText = 79;
constexpr int32_t kOkText = 50;
constexpr int32_t kListFontText = 328;     // the fixed-pitch face of the list
constexpr int32_t kListFontHeight = 12;
constexpr size_t kLineBufferSize = 8192;  // a line's characters and its terminator

// The work block AttrDisplayText takes from the utility's memory registry:
// the text shown and the buffer each line passes through.
struct AttributeWork {
  const char* text;
  char line[kLineBufferSize];
};

// A line as the list shows it; when the cut to the buffer split a
// double-byte character, that character is left out whole.
std::u16string shown_line(std::string_view line, bool cut) {
  if (auto wide = platform::os::ansi_to_utf16(line)) return *wide;
  if (cut) {
    if (auto wide = platform::os::ansi_to_utf16(line.substr(0, line.size() - 1))) return *wide;
  }
  return wide_text(line);
}

// Every line ended by a line feed; what follows the last one is not shown.
std::vector<std::u16string> report_lines(AttributeWork& work) {
  std::vector<std::u16string> lines;
  std::string_view rest = work.text != nullptr ? work.text : "";
  for (size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
    std::string_view line = rest.substr(0, std::min(end, kLineBufferSize - 1));
    line.copy(work.line, line.size());
    work.line[line.size()] = '\0';
    lines.push_back(shown_line(std::string_view(work.line, line.size()), end > line.size()));
    rest.remove_prefix(end + 1);
  }
  return lines;
}

intptr_t attribute_procedure(ui::WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == ui::kInitDialogMessage) {
    apply_captions(dialog, {{0, kTitleText}, {ui::kOkCommand, kOkText}});
    // The list's font is the dialog's: the list keeps its copy until it closes.
    const ui::WindowFont list_font{caption(kListFontText), kListFontHeight, true};
    ui::send_item_message(dialog, kReportList, ui::kSetFontMessage, reinterpret_cast<uintptr_t>(&list_font), 0);
    fill_list(dialog, kReportList, report_lines(*reinterpret_cast<AttributeWork*>(second)));
    fit_list_extent(dialog, kReportList);
    ui::set_focus(ui::dialog_item(dialog, ui::kOkCommand));
    return 0;
  }
  if (message == ui::kCommandMessage) {
    uint32_t id = first & 0xFFFF;
    if (id == ui::kOkCommand || id == ui::kCancelCommand) ui::end_dialog(dialog, id);
    return 1;
  }
  return 0;
}

void show_attributes(AttributeWork& work) {
  ui::DialogTemplate form;
  form.title = u"索引ﾌｧｲﾙ属性";
  form.controls = {
      {kReportList, ui::ControlKind::kListBox, u""},
      {ui::kOkCommand, ui::ControlKind::kButton, u"OK"},
  };
  ui::dialog_box(form, attribute_procedure, current_owner_window(), reinterpret_cast<intptr_t>(&work));
}

}  // namespace
}  // namespace filetoolwin

extern "C" __attribute__((visibility("default"))) int32_t AttrDisplayText(uint32_t, const char* text) {
  void* block = nullptr;
  if (FU0MEMO(nullptr, 2, sizeof(filetoolwin::AttributeWork), &block) != 0 || block == nullptr) return 0;
  auto* work = static_cast<filetoolwin::AttributeWork*>(block);
  work->text = text;
  filetoolwin::show_attributes(*work);
  FU0MEMO(nullptr, 3, 0, &block);
  return 0;
}
