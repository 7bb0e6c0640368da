// The main dialog's controls and menu.

#include "setup/envsetup/dialog/setup_dialog.h"

namespace envsetup {

ui::DialogTemplate setup_dialog_template(bool japanese) {
  using ui::ControlKind;
  ui::DialogTemplate dialog;
  dialog.title = u"Run-time Environment Setup Tool";
  dialog.controls = {
      {kFileNameField, ControlKind::kEdit, u""},
      {kSingleThreadButton, ControlKind::kRadioButton, u"S&ingle Thread", 0, false, 1},
      {kMultiThreadButton, ControlKind::kRadioButton, u"&Multi Thread", 0, false, 1},
      {kTabs, ControlKind::kTab, u""},
      {kCommonList, ControlKind::kListBox, u"", 0, true},
      {kSectionList, ControlKind::kListBox, u"", 0, true},
      {kSectionBox, ControlKind::kComboBox, u"", 0, true},
      {kNameBox, ControlKind::kComboBox, u"", 0, true},
      {kValueField, ControlKind::kEdit, u""},
      {kBrowseButton, ControlKind::kButton, u"..."},
      {kSetButton, ControlKind::kButton, u"&Set"},
      {kDeleteButton, ControlKind::kButton, u"&Delete"},
      {kApplyButton, ControlKind::kButton, u"&Apply"},
  };
  dialog.menu = {
      {0, kOpenCommand, u"&Open"},
      {0, kCloseCommand, u"&Close"},
      {0, kExitCommand, u"E&xit"},
      {1, kPrinterCommand, u"&Printer..."},
      {1, kConsoleFontCommand, u"&Console Font..."},
      {1, kScreenFontCommand, u"&Screen Font..."},
      {1, kPrinterFontCommand, u"&Printer Font..."},
      {2, kSearchTopicCommand, u"&Search Topic"},
      {2, kVariablesListCommand, u"E&nvironment Variables List..."},
      {2, kAboutCommand, u"&About Quorvane"},
  };
  if (japanese) {
    dialog.menu.push_back({1, kShiftJisCommand, u"Shift-JIS(&S)"});
    dialog.menu.push_back({1, kYmkCommand, u"YMK(&J)"});
  }
  return dialog;
}

}  // namespace envsetup
