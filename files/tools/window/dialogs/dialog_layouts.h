// The command dialogs' templates: for each dialog its caption, help topic,
// command and controls, each control with the caption text that replaces
// its template caption when the dialog opens.
#pragma once

#include <cstdint>
#include <vector>

#include "files/tools/window/dialogs/argument_vectors.h"
#include "platform/ui/dialogs/dialog.h"

namespace filetoolwin {

// Control ids the dialogs share.
enum DialogControl : uint32_t {
  kHelpButton = 3201,
  kInputEdit = 1501,
  kInputChoose = 1502,
  kOutputEdit = 1601,
  kOutputChoose = 1602,
  kSequentialFileEdit = 1701,
  kSequentialFileChoose = 1702,
  kOrganizationGroup = 57,
  kSequentialRadio = 1503,
  kLineSequentialRadio = 1504,
  kRelativeRadio = 1505,
  kIndexedRadio = 1506,
  kFormatGroup = 62,
  kVariableRadio = 1508,
  kFixedRadio = 1507,
  kLengthLabel = 1511,
  kLengthEdit = 1509,
  kBackupCheck = 1434,
  // Load.
  kOutputSequentialRadio = 1603,
  kOutputLineSequentialRadio = 1604,
  kOutputRelativeRadio = 1605,
  kOutputIndexedRadio = 1606,
  kOutputVariableRadio = 1608,
  kOutputFixedRadio = 1607,
  kOutputLengthLabel = 1611,
  kOutputLengthEdit = 1609,
  kExtendCheck = 1433,
  kKeysButton = 1432,
  // Print.
  kPrinterButton = 2083,
  kHiddenPrintButton = 2082,
  // Convert.
  kTextToSequentialRadio = 2201,
  kSequentialToTextRadio = 2202,
  kAllCharactersRadio = 2212,
  kAllHexadecimalRadio = 2213,
  kMixedRadio = 2211,
  kItemsGroup = 2221,
  kItemsEdit = 2222,
  kCharacterItemButton = 2231,
  kHexadecimalItemButton = 2232,
  kKanjiItemButton = 2235,
  kAllUcs2Radio = 2236,
  kAllUtf8Radio = 2237,
  kUcs2ItemButton = 2238,
  kUtf8ItemButton = 2239,
};

// Radio groups.
inline constexpr uint32_t kOrganizationRadios = 1;
inline constexpr uint32_t kFormatRadios = 2;
inline constexpr uint32_t kOutputOrganizationRadios = 3;
inline constexpr uint32_t kOutputFormatRadios = 4;
inline constexpr uint32_t kDirectionRadios = 5;
inline constexpr uint32_t kLayoutRadios = 6;

struct CaptionedControl {
  platform::ui::ControlTemplate control;
  int32_t text = 0;       // caption text, 0 none
  bool disabled = false;  // at start
  bool hidden = false;
};

struct DialogLayout {
  int32_t id = 0;                // 101 ... 116
  CommandKind kind = CommandKind::kBrowse;
  std::u16string caption;        // the template's
  int32_t caption_text = 0;
  uint32_t help_topic = 0;
  bool code_set = false;         // the caption takes the code set's title suffix
  bool organization_radios = false;
  std::vector<CaptionedControl> controls;
};

// The layout of dialog `id` (110, 115 and 116 are the three convert
// dialogs); null for another number.
const DialogLayout* dialog_layout(int32_t id);

platform::ui::DialogTemplate dialog_template(const DialogLayout& layout);

}  // namespace filetoolwin
