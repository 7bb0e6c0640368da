// A dialog of GTK's own widgets that asks for one entry of a list and,
// where the caller wants it, a number beside it: the font dialog (a face and
// a size in points) and the printer dialogs (a printer and the copies). Made
// on the presenter's thread; the asking thread waits for the answer alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui::screen {

struct ChoiceDialog {
  std::string title;
  std::string list_label;          // above the list
  std::vector<std::string> items;  // UTF-8; at least one
  size_t selected = 0;
  std::string number_label;        // with its mnemonic ("_Size:"); empty: no number is asked
  int32_t number = 0;
  int32_t smallest = 1;
  int32_t largest = 999;
};

struct ChoiceAnswer {
  size_t item = 0;
  int32_t number = 0;
};

// Shows the dialog; `answered` is called once: with the entry selected and
// the number at OK or Enter, with nothing at
// Cancel, Escape or the dialog's closing.
void show_choice_dialog(const ChoiceDialog& dialog, std::function<void(std::optional<ChoiceAnswer>)> answered);

}  // namespace platform::ui::screen
