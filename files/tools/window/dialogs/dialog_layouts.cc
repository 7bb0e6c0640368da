#include "files/tools/window/dialogs/dialog_layouts.h"

#include <map>

namespace filetoolwin {
namespace {

namespace ui = platform::ui;
using Controls = std::vector<CaptionedControl>;

CaptionedControl item(uint32_t id, ui::ControlKind kind, const char16_t* caption, int32_t text, uint32_t group = 0) {
  ui::ControlTemplate control;
  control.id = id;
  control.kind = kind;
  control.text = caption;
  control.group = group;
  return CaptionedControl{control, text};
}

CaptionedControl disabled(CaptionedControl control) {
  control.disabled = true;
  return control;
}

void add(Controls& to, const Controls& more) { to.insert(to.end(), more.begin(), more.end()); }

Controls standard_buttons() {
  return {item(ui::kOkCommand, ui::ControlKind::kButton, u"OK", 50),
          item(ui::kCancelCommand, ui::ControlKind::kButton, u"ｷｬﾝｾﾙ", 51),
          item(kHelpButton, ui::ControlKind::kButton, u"ﾍﾙﾌﾟ", 52)};
}

Controls input_file(uint32_t group_id = 54, const char16_t* group_caption = u"入力ﾌｧｲﾙ(&I) :") {
  return {item(group_id, ui::ControlKind::kLabel, group_caption, static_cast<int32_t>(group_id)),
          item(kInputEdit, ui::ControlKind::kEdit, u"", 0),
          item(kInputChoose, ui::ControlKind::kButton, u"参照(&B)...", 48)};
}

Controls output_file(uint32_t group_id = 56, const char16_t* group_caption = u"出力ﾌｧｲﾙ(&O) :") {
  return {item(group_id, ui::ControlKind::kLabel, group_caption, static_cast<int32_t>(group_id)),
          item(kOutputEdit, ui::ControlKind::kEdit, u"", 0),
          item(kOutputChoose, ui::ControlKind::kButton, u"参照(&R)...", 331)};
}

Controls organization_and_format(bool line_sequential_disabled = false) {
  CaptionedControl line = item(kLineSequentialRadio, ui::ControlKind::kRadioButton, u"行順", 59, kOrganizationRadios);
  if (line_sequential_disabled) line = disabled(line);
  return {item(kOrganizationGroup, ui::ControlKind::kLabel, u"編成(&G)", 57),
          item(kSequentialRadio, ui::ControlKind::kRadioButton, u"順", 58, kOrganizationRadios),
          line,
          item(kRelativeRadio, ui::ControlKind::kRadioButton, u"相対", 60, kOrganizationRadios),
          item(kIndexedRadio, ui::ControlKind::kRadioButton, u"索引", 61, kOrganizationRadios),
          item(kFormatGroup, ui::ControlKind::kLabel, u"ﾚｺｰﾄﾞ形式(&F)", 62),
          item(kVariableRadio, ui::ControlKind::kRadioButton, u"可変長", 63, kFormatRadios),
          item(kFixedRadio, ui::ControlKind::kRadioButton, u"固定長", 64, kFormatRadios),
          item(kLengthLabel, ui::ControlKind::kLabel, u"最大ﾚｺｰﾄﾞ長(&L) :", 65),
          item(kLengthEdit, ui::ControlKind::kEdit, u"", 0)};
}

CaptionedControl backup_check() { return item(kBackupCheck, ui::ControlKind::kCheckBox, u"ﾊﾞｯｸｱｯﾌﾟ(&A)", 67); }

DialogLayout layout(int32_t id, CommandKind kind, const char16_t* caption, int32_t text, uint32_t topic, bool code_set,
                    bool radios, Controls controls) {
  Controls all = standard_buttons();
  add(all, controls);
  return DialogLayout{id, kind, caption, text, topic, code_set, radios, std::move(all)};
}

Controls load_controls() {
  Controls controls = input_file();
  add(controls, output_file());
  add(controls, {item(kOutputSequentialRadio, ui::ControlKind::kRadioButton, u"順", 58, kOutputOrganizationRadios),
                 disabled(item(kOutputLineSequentialRadio, ui::ControlKind::kRadioButton, u"行順", 59,
                               kOutputOrganizationRadios)),
                 item(kOutputRelativeRadio, ui::ControlKind::kRadioButton, u"相対", 60, kOutputOrganizationRadios),
                 item(kOutputIndexedRadio, ui::ControlKind::kRadioButton, u"索引", 61, kOutputOrganizationRadios),
                 item(kOutputVariableRadio, ui::ControlKind::kRadioButton, u"可変長", 63, kOutputFormatRadios),
                 item(kOutputFixedRadio, ui::ControlKind::kRadioButton, u"固定長", 64, kOutputFormatRadios),
                 item(kOutputLengthLabel, ui::ControlKind::kLabel, u"最大ﾚｺｰﾄﾞ長(&L) :", 65),
                 item(kOutputLengthEdit, ui::ControlKind::kEdit, u"", 0),
                 item(kExtendCheck, ui::ControlKind::kCheckBox, u"拡張(&E)", 66),
                 disabled(backup_check()),
                 disabled(item(kKeysButton, ui::ControlKind::kButton, u"索引ｷｰ(&N)...", 68))});
  return controls;
}

// The convert dialogs: 110 the plain one, 115 for the EBCDIC code sets,
// 116 for Unicode.
Controls convert_controls(int32_t id) {
  Controls controls = input_file(104, u"入力ﾌｧｲﾙ(&I) :");
  add(controls, output_file(105, u"出力ﾌｧｲﾙ(&O) :"));
  add(controls,
      {item(101, ui::ControlKind::kLabel, u"変換方式(&C)", 101),
       item(kTextToSequentialRadio, ui::ControlKind::kRadioButton, u"ﾃｷｽﾄ→順", 102, kDirectionRadios),
       item(kSequentialToTextRadio, ui::ControlKind::kRadioButton, u"順→ﾃｷｽﾄ", 103, kDirectionRadios),
       item(106, ui::ControlKind::kLabel, id == 116 ? u"ﾚｺｰﾄﾞ順ﾌｧｲﾙのﾚｺｰﾄﾞ構成(&N)" : u"ﾚｺｰﾄﾞの構成(&N)", 106),
       item(kMixedRadio, ui::ControlKind::kRadioButton, u"混在", 109, kLayoutRadios),
       disabled(item(kItemsGroup, ui::ControlKind::kLabel, u"項目(&T) :", id == 115 ? 325 : id == 116 ? 364 : 110)),
       disabled(item(kItemsEdit, ui::ControlKind::kEdit, u"", 0))});
  if (id == 116) {
    add(controls, {item(kAllUcs2Radio, ui::ControlKind::kRadioButton, u"全てUCS2", 360, kLayoutRadios),
                   item(kAllUtf8Radio, ui::ControlKind::kRadioButton, u"全てUTF8", 361, kLayoutRadios),
                   disabled(item(kUcs2ItemButton, ui::ControlKind::kButton, u"UCS2(&S)", 362)),
                   disabled(item(kUtf8ItemButton, ui::ControlKind::kButton, u"UTF8(&F)", 363))});
  } else {
    add(controls, {item(kAllCharactersRadio, ui::ControlKind::kRadioButton, u"全て文字", 107, kLayoutRadios),
                   item(kAllHexadecimalRadio, ui::ControlKind::kRadioButton, u"全て16進", 108, kLayoutRadios),
                   disabled(item(kCharacterItemButton, ui::ControlKind::kButton, u"文字(&A)", 111))});
  }
  add(controls, {disabled(item(kHexadecimalItemButton, ui::ControlKind::kButton, u"16進(&H)", 112))});
  if (id == 115) add(controls, {disabled(item(kKanjiItemButton, ui::ControlKind::kButton, u"漢字(&K)", 326))});
  return controls;
}

std::map<int32_t, DialogLayout> make_layouts() {
  std::map<int32_t, DialogLayout> all;
  auto put = [&](DialogLayout layout) { all.emplace(layout.id, std::move(layout)); };
  Controls recovery = input_file(47, u"復旧対象索引ﾌｧｲﾙ(&R) :");
  add(recovery, {item(49, ui::ControlKind::kLabel, u"復旧不可ﾃﾞｰﾀ出力ﾌｧｲﾙ(&U) :", 49),
                 item(kSequentialFileEdit, ui::ControlKind::kEdit, u"", 0),
                 item(kSequentialFileChoose, ui::ControlKind::kButton, u"参照(&O)...", 334)});
  put(layout(101, CommandKind::kRecover, u"復旧", 46, 28, false, false, recovery));
  put(layout(102, CommandKind::kLoad, u"ロード", 53, 19, true, false, load_controls()));
  Controls unload = input_file();
  add(unload, organization_and_format(true));
  add(unload, output_file());
  put(layout(103, CommandKind::kUnload, u"アンロード", 69, 21, false, true, unload));
  put(layout(104, CommandKind::kAttributes, u"属性", 70, 27, false, false, input_file(71, u"索引ﾌｧｲﾙ(&I) :")));
  Controls browse = input_file();
  add(browse, organization_and_format());
  put(layout(105, CommandKind::kBrowse, u"表示", 80, 22, true, true, browse));
  Controls edit = browse;
  add(edit, {backup_check()});
  put(layout(106, CommandKind::kEdit, u"編集", 83, 24, true, true, edit));
  put(layout(114, CommandKind::kExtend, u"拡張", 84, 25, true, true, edit));
  Controls print = browse;
  CaptionedControl hidden = item(kHiddenPrintButton, ui::ControlKind::kButton, u"", 0);
  hidden.hidden = true;
  add(print, {item(kPrinterButton, ui::ControlKind::kButton, u"ﾌﾟﾘﾝﾀ設定(&P)...", 87), hidden});
  put(layout(107, CommandKind::kPrint, u"印刷", 85, 23, true, true, print));
  Controls sort = browse;
  add(sort, {item(kKeysButton, ui::ControlKind::kButton, u"整列ｷｰ(&S)...", 82)});
  add(sort, output_file());
  put(layout(108, CommandKind::kSort, u"整列", 81, 26, true, true, sort));
  Controls reorganize = input_file(98, u"入力索引ﾌｧｲﾙ(&I) :");
  add(reorganize, output_file(99, u"出力索引ﾌｧｲﾙ(&O) :"));
  put(layout(109, CommandKind::kReorganize, u"再編成", 97, 29, false, false, reorganize));
  for (int32_t id : {110, 115, 116}) put(layout(id, CommandKind::kConvert, u"変換", 100, 15, true, false, convert_controls(id)));
  Controls copy = input_file(115, u"複写元ﾌｧｲﾙ(&F) :");
  add(copy, output_file(116, u"複写先ﾌｧｲﾙ(&T) :"));
  put(layout(111, CommandKind::kCopy, u"複写", 114, 30, false, false, copy));
  put(layout(112, CommandKind::kDelete, u"削除", 120, 31, false, false, input_file(121, u"削除ﾌｧｲﾙ(&D) :")));
  Controls move = input_file(118, u"移動元ﾌｧｲﾙ(&F) :");
  add(move, output_file(119, u"移動先ﾌｧｲﾙ(&T) :"));
  put(layout(113, CommandKind::kMove, u"移動", 117, 32, false, false, move));
  return all;
}

}  // namespace

const DialogLayout* dialog_layout(int32_t id) {
  static const std::map<int32_t, DialogLayout> layouts = make_layouts();
  auto found = layouts.find(id);
  return found == layouts.end() ? nullptr : &found->second;
}

ui::DialogTemplate dialog_template(const DialogLayout& layout) {
  ui::DialogTemplate result;
  result.title = layout.caption;
  for (const CaptionedControl& control : layout.controls) result.controls.push_back(control.control);
  return result;
}

}  // namespace filetoolwin
