#include "files/tools/window/dialogs/dialog_radios.h"

#include <cstring>
#include <initializer_list>

#include "platform/ui/dialogs/dialog.h"

namespace filetoolwin {
namespace {

namespace ui = platform::ui;

struct LetterRadio {
  uint32_t id;
  const char* letter;
};
constexpr LetterRadio kOrganizations[] = {
    {kSequentialRadio, "S"}, {kLineSequentialRadio, "L"}, {kRelativeRadio, "R"}, {kIndexedRadio, "I"}};
constexpr LetterRadio kFormats[] = {{kVariableRadio, "v"}, {kFixedRadio, "f"}};
constexpr LetterRadio kOutputOrganizations[] = {{kOutputSequentialRadio, "S"},
                                                {kOutputLineSequentialRadio, "L"},
                                                {kOutputRelativeRadio, "R"},
                                                {kOutputIndexedRadio, "I"}};
constexpr LetterRadio kOutputFormats[] = {{kOutputVariableRadio, "v"}, {kOutputFixedRadio, "f"}};

void check(ui::WindowHandle dialog, uint32_t id, bool on) {
  ui::send_item_message(dialog, id, ui::kButtonSetCheckMessage, on ? ui::kChecked : ui::kUnchecked, 0);
}
bool checked(ui::WindowHandle dialog, uint32_t id) {
  return ui::send_item_message(dialog, id, ui::kButtonGetCheckMessage, 0, 0) == 1;
}
void enable(ui::WindowHandle dialog, std::initializer_list<uint32_t> ids, bool on) {
  for (uint32_t id : ids) ui::enable_window(ui::dialog_item(dialog, id), on);
}
void store(char* area, const char* letter) { std::strcpy(area, letter); }

template <size_t N>
const LetterRadio* radio_of(const LetterRadio (&radios)[N], uint32_t id) {
  for (const LetterRadio& radio : radios) {
    if (radio.id == id) return &radio;
  }
  return nullptr;
}

template <size_t N>
void check_letter(ui::WindowHandle dialog, const LetterRadio (&radios)[N], const char* letter) {
  for (const LetterRadio& radio : radios) check(dialog, radio.id, std::strcmp(radio.letter, letter) == 0);
}

// The format group, its radios, the length label and edit: with an indexed
// file they are disabled, unchecked and emptied; otherwise enabled with the
// kept format checked.
struct FormatControls {
  uint32_t group, variable, fixed, label, edit;
};
constexpr FormatControls kInputFormat{kFormatGroup, kVariableRadio, kFixedRadio, kLengthLabel, kLengthEdit};
constexpr FormatControls kOutputFormat{kFormatGroup, kOutputVariableRadio, kOutputFixedRadio, kOutputLengthLabel,
                                       kOutputLengthEdit};

void format_controls(ui::WindowHandle dialog, const FormatControls& controls, bool on, const char* kept_format) {
  enable(dialog, {controls.group, controls.variable, controls.fixed, controls.label, controls.edit}, on);
  if (on) {
    check(dialog, controls.variable, std::strcmp(kept_format, "f") != 0);
    check(dialog, controls.fixed, std::strcmp(kept_format, "f") == 0);
  } else {
    check(dialog, controls.variable, false);
    check(dialog, controls.fixed, false);
    ui::set_item_text(dialog, controls.edit, u"");
  }
}

// The load dialog's controls after a change of the output organization or
// of extend.
void load_enabling(ui::WindowHandle dialog, CommandRequest& request) {
  bool indexed = std::strcmp(request.output_organization, "I") == 0;
  bool extending = checked(dialog, kExtendCheck);
  format_controls(dialog, kOutputFormat, !(indexed && extending), request.output_format);
  enable(dialog, {kKeysButton}, indexed && !extending);
  enable(dialog, {kBackupCheck}, extending);
  check(dialog, kBackupCheck, extending);
}

void convert_items(ui::WindowHandle dialog, bool mixed) {
  if (!mixed) ui::set_item_text(dialog, kItemsEdit, u"");
  enable(dialog,
         {kItemsGroup, kItemsEdit, kCharacterItemButton, kHexadecimalItemButton, kKanjiItemButton, kUcs2ItemButton,
          kUtf8ItemButton},
         mixed);
}

const char16_t* item_word(uint32_t id) {
  switch (id) {
    case kCharacterItemButton: return u"char()";
    case kHexadecimalItemButton: return u"txtbin()";
    case kKanjiItemButton: return u"kanji()";
    case kUcs2ItemButton: return u"ucs2()";
    case kUtf8ItemButton: return u"utf8()";
    default: return nullptr;
  }
}

}  // namespace

void set_up_radios(ui::WindowHandle dialog, const DialogLayout& layout, CommandRequest& request) {
  store(request.input_organization, "S");
  store(request.input_format, "v");
  request.input_length[0] = '\0';
  store(request.output_organization, "S");
  store(request.output_format, "v");
  request.output_length[0] = '\0';
  if (layout.organization_radios) {
    check_letter(dialog, kOrganizations, "S");
    check_letter(dialog, kFormats, "v");
    ui::send_item_message(dialog, kLengthEdit, ui::kEditLimitTextMessage, 5, 0);
  }
  if (layout.kind == CommandKind::kLoad) {
    check_letter(dialog, kOutputOrganizations, "S");
    check_letter(dialog, kOutputFormats, "v");
    ui::send_item_message(dialog, kOutputLengthEdit, ui::kEditLimitTextMessage, 5, 0);
    load_enabling(dialog, request);
  }
  if (layout.kind == CommandKind::kEdit || layout.kind == CommandKind::kExtend) check(dialog, kBackupCheck, true);
  if (layout.kind == CommandKind::kConvert) {
    check(dialog, kTextToSequentialRadio, true);
    check(dialog, layout.id == 116 ? kAllUcs2Radio : kAllCharactersRadio, true);
    ui::send_item_message(dialog, kItemsEdit, ui::kEditLimitTextMessage, 1040, 0);
    convert_items(dialog, false);
  }
}

bool radio_clicked(ui::WindowHandle dialog, const DialogLayout& layout, CommandRequest& request, uint32_t id) {
  if (layout.organization_radios) {
    if (const LetterRadio* radio = radio_of(kOrganizations, id)) {
      store(request.input_organization, radio->letter);
      format_controls(dialog, kInputFormat, std::strcmp(radio->letter, "I") != 0, request.input_format);
      return true;
    }
    if (const LetterRadio* radio = radio_of(kFormats, id)) {
      store(request.input_format, radio->letter);
      return true;
    }
  }
  if (layout.kind == CommandKind::kLoad) {
    if (const LetterRadio* radio = radio_of(kOutputOrganizations, id)) {
      store(request.output_organization, radio->letter);
      load_enabling(dialog, request);
      return true;
    }
    if (const LetterRadio* radio = radio_of(kOutputFormats, id)) {
      store(request.output_format, radio->letter);
      return true;
    }
    if (id == kExtendCheck) {
      load_enabling(dialog, request);
      return true;
    }
  }
  if (layout.kind == CommandKind::kConvert) {
    if (id == kMixedRadio || id == kAllCharactersRadio || id == kAllHexadecimalRadio || id == kAllUcs2Radio ||
        id == kAllUtf8Radio) {
      convert_items(dialog, id == kMixedRadio);
      return true;
    }
    if (const char16_t* word = item_word(id)) {
      ui::set_item_text(dialog, kItemsEdit, ui::item_text(dialog, kItemsEdit) + word);
      ui::focus_item(dialog, kItemsEdit);
      return true;
    }
  }
  return false;
}

}  // namespace filetoolwin
