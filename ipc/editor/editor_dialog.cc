/*
 * Runs the dialog in which a client definition file is edited. The init message hands over the
 * session; start then sets the texts, asks for the file and lists its servers, and later command
 * messages go by control id to the function for that button or list. A button that changes the
 * file takes the prepared fields, loads the file afresh, changes the lists on screen, rewrites the
 * sections concerned from those lists and saves once. What the lists show is what gets written, so
 * they must be changed before the rewrite. The functions share the session pointer, which is set
 * before they run.
 */
#include "ipc/editor/editor_dialog.h"

#include <filesystem>
#include <vector>

#include "ipc/editor/definition_document.h"
#include "ipc/editor/editor_texts.h"
#include "ipc/editor/help_viewer.h"
#include "platform/os/codepages/code_page.h"
#include "platform/ui/common_dialogs/save_as_dialog.h"
#include "platform/os/settings/setting_text.h"

namespace ipceditor {
namespace {

namespace ui = platform::ui;

// Typing limit of the server field; start gives the host field the same one.
constexpr size_t kServerNameLength = 15;
constexpr size_t kLdNameLength = 8;
// Limits for values read from the file, wider than the typing limits: a host of 20 characters
// already in the file is shown whole, though no more than 15 can be typed.
constexpr size_t kHostValueLength = 31;
constexpr size_t kLdValueLength = 15;
// Room in bytes for the key names of one section, their NULs included; names that no longer fit
// are left out of the list.
constexpr size_t kKeyListRoom = 600;

// The one dialog of the program and what it works with.
EditorSession* session = nullptr;

// Ties a control to the number of its text in the message library.
struct ControlText {
  uint32_t id;
  uint32_t text;
};
// Each text number here must exist in the library, because set_texts gives up at the first one
// missing and the dialog then ends.
constexpr ControlText kControlTexts[] = {
    {kServerGroup, 14}, {kServerLabel, 1}, {kHostLabel, 2},    {kServerAdd, 16}, {kServerDelete, 17},
    {kLdGroup, 15},     {kLdLabel, 3},     {kServerLdLabel, 4}, {kLdListLabel, 6}, {kLdAdd, 7},
    {kLdDelete, 8},     {kCancel, 10},     {kHelp, 11}};

// A field as the buttons use it: without leading blanks, up to its first
// remaining blank.
std::u16string prepared(ui::WindowHandle dialog, uint32_t id) {
  std::u16string text = ui::item_text(dialog, id);
  // For "  alpha beta" the two blanks go and the cut at the next blank leaves "alpha". A field of
  // blanks alone finds no other character, so the erase takes everything and the result is empty.
  text.erase(0, text.find_first_not_of(u' '));
  return text.substr(0, text.find(u' '));
}

// The lines of the server list (a combo box) or the LD list (a list box).
struct ListMessages {
  uint32_t id;
  // A combo box and a list box use different message numbers for the same request; holding them as
  // data lets the helpers below serve both.
  uint32_t count, text_length, text, remove, add, reset;
};
// The values are positional and all of one type, so a swapped pair would still compile; keep them
// in the order of the fields.
constexpr ListMessages kServers{kServerName,
                                ui::kComboGetCountMessage,
                                ui::kComboGetTextLengthMessage,
                                ui::kComboGetTextMessage,
                                ui::kComboDeleteStringMessage,
                                ui::kComboAddStringMessage,
                                ui::kComboResetContentMessage};
constexpr ListMessages kTranslations{kLdList,
                                     ui::kListGetCountMessage,
                                     ui::kListGetTextLengthMessage,
                                     ui::kListGetTextMessage,
                                     ui::kListDeleteStringMessage,
                                     ui::kListAddStringMessage,
                                     ui::kListResetContentMessage};

// Copies the lines in index order, so a position in the result is also the line's index in the
// control until the list changes.
std::vector<std::u16string> lines(ui::WindowHandle dialog, const ListMessages& list) {
  std::vector<std::u16string> found;
  intptr_t count = ui::send_item_message(dialog, list.id, list.count, 0, 0);
  for (intptr_t i = 0; i < count; ++i) {
    intptr_t length = ui::send_item_message(dialog, list.id, list.text_length, static_cast<uintptr_t>(i), 0);
    // One character more than the length leaves room for the closing NUL; a negative length, the
    // control's error answer, counts as 0.
    std::u16string line(static_cast<size_t>(length < 0 ? 0 : length) + 1, u'\0');
    ui::send_item_message(dialog, list.id, list.text, static_cast<uintptr_t>(i), reinterpret_cast<intptr_t>(line.data()));
    // Drops the NUL again: a line of 3 characters has a buffer of 4 and is cut back to 3.
    line.resize(line.find(u'\0'));
    found.push_back(line);
  }
  return found;
}

// No position is passed, since both lists are sorted and place the line themselves; the new line
// need not be the last.
void add_line(ui::WindowHandle dialog, const ListMessages& list, const std::u16string& line) {
  ui::send_item_message(dialog, list.id, list.add, 0, reinterpret_cast<intptr_t>(line.c_str()));
}

// The lines below move up by one, so an index found earlier must not be used after this.
void remove_line(ui::WindowHandle dialog, const ListMessages& list, size_t index) {
  ui::send_item_message(dialog, list.id, list.remove, index, 0);
}

void empty_list(ui::WindowHandle dialog, const ListMessages& list) {
  ui::send_item_message(dialog, list.id, list.reset, 0, 0);
}

// The index of the first line for which `same` holds, or -1.
template <typename Same>
intptr_t find_line(ui::WindowHandle dialog, const ListMessages& list, Same same) {
  // Reads the control anew on each call, so the index fits the list as it stands at that moment.
  std::vector<std::u16string> all = lines(dialog, list);
  for (size_t i = 0; i < all.size(); ++i)
    if (same(all[i])) return static_cast<intptr_t>(i);
  return -1;
}

std::u16string upper(std::u16string text) {
  for (char16_t& c : text) c = platform::os::ascii_upper(c);
  return text;
}

// Compares names as the file compares section names, without regard to case; put_translation uses
// it for LD names as well.
bool same_server(const std::u16string& a, const std::u16string& b) { return upper(a) == upper(b); }

Translation split(const std::u16string& line) {
  // Cuts at the first equals sign: "PAY=SPAY" gives PAY and SPAY, "A=B=C" gives A and "B=C". A
  // line without one becomes a name with an empty second part.
  size_t equals = line.find(u'=');
  if (equals == std::u16string::npos) return {line, u""};
  return {line.substr(0, equals), line.substr(equals + 1)};
}

// The reverse of split, as long as the LD name itself holds no equals sign.
std::u16string joined(const std::u16string& ld, const std::u16string& server_ld) { return ld + u"=" + server_ld; }

// Replaces the server's entry by the name as typed, or adds it; true when it
// was there.
bool put_server(ui::WindowHandle dialog, const std::u16string& server) {
  intptr_t found = find_line(dialog, kServers, [&](const std::u16string& line) { return same_server(line, server); });
  // Removing the old line before adding the new one is what changes its spelling: with "srv"
  // listed, adding "SRV" leaves one entry, "SRV".
  if (found >= 0) remove_line(dialog, kServers, static_cast<size_t>(found));
  add_line(dialog, kServers, server);
  return found >= 0;
}

void put_translation(ui::WindowHandle dialog, const std::u16string& ld, const std::u16string& server_ld) {
  // Compares the LD name alone, so PAY=SPAY2 replaces a listed PAY=SPAY instead of standing beside
  // it.
  intptr_t found = find_line(dialog, kTranslations,
                             [&](const std::u16string& line) { return same_server(split(line).first, ld); });
  if (found >= 0) remove_line(dialog, kTranslations, static_cast<size_t>(found));
  add_line(dialog, kTranslations, joined(ld, server_ld));
}

void rewrite_server_list(ui::WindowHandle dialog, DefinitionDocument& file) {
  // Deleting first keeps removed or renamed servers from staying behind as keys. The first write
  // adds the section again at the end of the file; with an empty list there is no write and the
  // section is gone.
  file.delete_section(kServerListSection);
  for (const std::u16string& server : lines(dialog, kServers)) file.write(kServerListSection, server, kServerListValue);
}

void rewrite_translations(ui::WindowHandle dialog, DefinitionDocument& file, const std::u16string& server) {
  std::u16string section = translation_section(server);
  // Works like the server list: the section moves to the end of the file, or disappears when no
  // translation is listed.
  file.delete_section(section);
  for (const std::u16string& line : lines(dialog, kTranslations)) {
    auto [ld, server_ld] = split(line);
    file.write(section, ld, server_ld);
  }
}

// The file as it is now, to be changed by one button and written back
// whole; nothing is written when it cannot be read.
bool load(DefinitionDocument& file) { return file.load(session->definition_file); }

void add_server(ui::WindowHandle dialog) {
  std::u16string server = prepared(dialog, kServerName);
  std::u16string host = prepared(dialog, kHostName);
  if (server.empty() || host.empty()) return;
  DefinitionDocument file;
  // Loaded before the screen is touched, so that an unreadable file leaves the lists unchanged
  // too.
  if (!load(file)) return;
  // A server new to the list starts without translations; for a listed one the lines shown are
  // kept and may be written again below.
  if (!put_server(dialog, server)) empty_list(dialog, kTranslations);
  rewrite_server_list(dialog, file);
  // The section is replaced as a whole, so afterwards it holds the host key alone.
  file.delete_section(server);
  file.write(server, kHostKey, host);
  std::u16string ld = prepared(dialog, kLdName);
  std::u16string server_ld = prepared(dialog, kServerLdName);
  // The translation is optional here. Unless both LD fields are filled, the LD section in the file
  // is not touched.
  if (!ld.empty() && !server_ld.empty()) {
    put_translation(dialog, ld, server_ld);
    rewrite_translations(dialog, file, server);
  }
  // One save covers the list, the host and the translations, so the file does not come to hold a
  // server's list key without its host.
  file.save();
  // Shows the name as it was written: "  alpha beta" becomes "alpha".
  ui::set_item_text(dialog, kServerName, server);
}

void delete_server(ui::WindowHandle dialog) {
  std::u16string server = prepared(dialog, kServerName);
  if (server.empty()) return;
  DefinitionDocument file;
  if (!load(file)) return;
  // The name was copied above, so the fields can be blanked before the sections are deleted by
  // that name.
  for (uint32_t id : {kServerName, kHostName, kLdName, kServerLdName}) ui::set_item_text(dialog, id, u"");
  empty_list(dialog, kTranslations);
  // Each removal shifts the lines below, so the index is looked up afresh every time, until no
  // equal line is left.
  for (intptr_t found; (found = find_line(dialog, kServers, [&](const std::u16string& line) { return line == server; })) >= 0;)
    remove_line(dialog, kServers, static_cast<size_t>(found));
  // Has to follow the removal above, or the deleted server would be written back from the list.
  rewrite_server_list(dialog, file);
  file.delete_section(server);
  file.delete_section(translation_section(server));
  file.save();
}

// The four fields as both LD buttons read them, already prepared.
struct LdFields {
  std::u16string server, host, ld, server_ld;
  // The host is required too, although the LD buttons do not write it.
  bool complete() const { return !server.empty() && !host.empty() && !ld.empty() && !server_ld.empty(); }
};

LdFields ld_fields(ui::WindowHandle dialog) {
  return {prepared(dialog, kServerName), prepared(dialog, kHostName), prepared(dialog, kLdName),
          prepared(dialog, kServerLdName)};
}

void add_translation(ui::WindowHandle dialog) {
  LdFields fields = ld_fields(dialog);
  if (!fields.complete()) return;
  // Translations are accepted just for a server in the list, in any case of its name; for one
  // typed but not yet added the button does nothing.
  bool listed = find_line(dialog, kServers, [&](const std::u16string& line) { return same_server(line, fields.server); }) >= 0;
  if (!listed) return;
  DefinitionDocument file;
  if (!load(file)) return;
  put_server(dialog, fields.server);
  put_translation(dialog, fields.ld, fields.server_ld);
  rewrite_translations(dialog, file, fields.server);
  file.save();
  ui::set_item_text(dialog, kServerName, fields.server);
}

void delete_translation(ui::WindowHandle dialog) {
  LdFields fields = ld_fields(dialog);
  if (!fields.complete()) return;
  DefinitionDocument file;
  if (!load(file)) return;
  ui::set_item_text(dialog, kLdName, u"");
  ui::set_item_text(dialog, kServerLdName, u"");
  // The whole line has to match, case included: with PAY=SPAY listed, the fields PAY and SPAY2
  // remove nothing, and the section is rewritten with the pairs still shown.
  std::u16string line = joined(fields.ld, fields.server_ld);
  intptr_t found = find_line(dialog, kTranslations, [&](const std::u16string& candidate) { return candidate == line; });
  if (found >= 0) remove_line(dialog, kTranslations, static_cast<size_t>(found));
  rewrite_translations(dialog, file, fields.server);
  file.save();
}

// A server chosen in the list or typed: its host and LD translations.
void show_server(ui::WindowHandle dialog, const std::u16string& server) {
  // The LD fields belong to the server shown before, so they are cleared along with its list.
  ui::set_item_text(dialog, kLdName, u"");
  ui::set_item_text(dialog, kServerLdName, u"");
  empty_list(dialog, kTranslations);
  DefinitionDocument file;
  file.load(session->definition_file);
  // Empty when the file has no such server, which blanks the host while a name is still
  // incomplete: with only "srv" in the file, "sr" shows no host and "srv" does.
  ui::set_item_text(dialog, kHostName, file.value(server, kHostKey, kHostValueLength));
  std::u16string section = translation_section(server);
  for (const std::u16string& ld : file.keys(section, kKeyListRoom))
    add_line(dialog, kTranslations, joined(ld, file.value(section, ld, kLdValueLength)));
}

void show_chosen_server(ui::WindowHandle dialog) {
  intptr_t chosen = ui::send_item_message(dialog, kServerName, ui::kComboGetSelectionMessage, 0, 0);
  std::vector<std::u16string> servers = lines(dialog, kServers);
  // A negative index means that no line is chosen; the upper check keeps the access within the
  // lines just read.
  if (chosen >= 0 && static_cast<size_t>(chosen) < servers.size()) show_server(dialog, servers[static_cast<size_t>(chosen)]);
}

void show_chosen_translation(ui::WindowHandle dialog) {
  intptr_t chosen = ui::send_item_message(dialog, kLdList, ui::kListGetSelectionMessage, 0, 0);
  std::vector<std::u16string> all = lines(dialog, kTranslations);
  if (chosen < 0 || static_cast<size_t>(chosen) >= all.size()) return;
  auto [ld, server_ld] = split(all[static_cast<size_t>(chosen)]);
  ui::set_item_text(dialog, kLdName, ld);
  ui::set_item_text(dialog, kServerLdName, server_ld);
}

bool set_texts(ui::WindowHandle dialog) {
  for (const ControlText& control : kControlTexts) {
    auto text = editor_text(session->texts, control.text);
    // Controls handled before the missing text keep their new captions, which does not matter
    // because start then fails and the dialog ends.
    if (!text) return false;
    ui::set_item_text(dialog, control.id, *text);
  }
  auto title = editor_text(session->texts, kTitleText);
  if (!title) return false;
  ui::set_window_title(dialog, *title);
  return true;
}

// Characters without a place in the ANSI code page become question marks.
std::string ansi(const std::u16string& text) { return platform::os::utf16_to_ansi_with_default(text, '?'); }

// The file the user picks; nothing when the user cancels, names a wildcard
// or a folder that does not exist.
std::optional<std::string> chosen_file(ui::WindowHandle dialog) {
  auto title = editor_text(session->texts, kOpenTitleText);
  if (!title) return std::nullopt;
  ui::FileDialogRequest request;
  request.owner = dialog;
  std::string filter = ansi(session->filter);
  // The session's filter separates its parts by NULs, the request by bars: "Definition(*.ini)",
  // NUL, "*.ini" becomes "Definition(*.ini)|*.ini||".
  for (char& c : filter)
    if (c == '\0') c = '|';
  request.filter = filter + "||";
  request.title = ansi(*title);
  request.default_extension = "*.ini";
  auto name = ui::open_file_dialog(request);
  if (!name || name->find_first_of("*?") != std::string::npos) return std::nullopt;
  std::filesystem::path folder = std::filesystem::path(*name).parent_path();
  std::error_code ignored;
  // A bare file name has no folder part and is accepted. The error code form does not throw, and a
  // folder that cannot be examined counts as missing. The file itself need not exist.
  if (!folder.empty() && !std::filesystem::is_directory(folder, ignored)) return std::nullopt;
  return name;
}

bool start(ui::WindowHandle dialog) {
  if (!set_texts(dialog)) return false;
  empty_list(dialog, kTranslations);
  empty_list(dialog, kServers);
  ui::send_item_message(dialog, kServerName, ui::kComboLimitTextMessage, kServerNameLength, 0);
  ui::send_item_message(dialog, kHostName, ui::kEditLimitTextMessage, kServerNameLength, 0);
  ui::send_item_message(dialog, kLdName, ui::kEditLimitTextMessage, kLdNameLength, 0);
  ui::send_item_message(dialog, kServerLdName, ui::kEditLimitTextMessage, kLdNameLength, 0);
  // Asked for after the controls are ready; without a file start fails and the dialog ends before
  // it can be used.
  auto file_name = chosen_file(dialog);
  if (!file_name) return false;
  session->definition_file = *file_name;
  DefinitionDocument file;
  file.load(session->definition_file);
  for (const std::u16string& server : file.keys(kServerListSection, kKeyListRoom)) {
    // A name repeated in the same spelling is listed once; spellings that differ in case stay as
    // separate lines.
    intptr_t equal = find_line(dialog, kServers, [&](const std::u16string& line) { return line == server; });
    if (equal >= 0) remove_line(dialog, kServers, static_cast<size_t>(equal));
    add_line(dialog, kServers, server);
  }
  return true;
}

void command(ui::WindowHandle dialog, uint32_t id, uint16_t notification) {
  switch (id) {
    case kServerAdd: return add_server(dialog);
    case kServerDelete: return delete_server(dialog);
    case kLdAdd: return add_translation(dialog);
    case kLdDelete: return delete_translation(dialog);
    case kHelp: open_help(dialog, session->help_file); return;
    // Changes made by earlier buttons are already in the file and stay there.
    case kCancel: ui::end_dialog(dialog, kCancel); return;
    // The server field reports both a choice from the list and typing; other notifications are
    // ignored.
    case kServerName:
      if (notification == ui::kComboSelectionChanged) show_chosen_server(dialog);
      if (notification == ui::kComboEditChanged) show_server(dialog, ui::item_text(dialog, kServerName));
      return;
    case kLdList:
      if (notification == ui::kListSelectionChanged) show_chosen_translation(dialog);
      return;
    default: return;
  }
}

}  // namespace

ui::DialogTemplate editor_dialog_template() {
  using ui::ControlKind;
  ui::ControlTemplate server_list{kServerName, ControlKind::kComboBox, u"", 0};
  // Sorting is left to the control, and since the sections are rewritten from the lists, the keys
  // in the file take on the same order.
  server_list.sorted = true;
  ui::ControlTemplate ld_list{kLdList, ControlKind::kListBox, u"", 0};
  ld_list.sorted = true;
  // The title and the captions given here are replaced by set_texts before the dialog is used.
  return {u"CLIENT DEFINITION",
          {{kServerGroup, ControlKind::kLabel, u"Set Information", 0},
           {kServerLabel, ControlKind::kLabel, u"", 0},
           server_list,
           {kHostLabel, ControlKind::kLabel, u"", 0},
           {kHostName, ControlKind::kEdit, u"", 0},
           {kServerAdd, ControlKind::kButton, u"ADD", 0},
           {kServerDelete, ControlKind::kButton, u"DELETE", 0},
           {kLdGroup, ControlKind::kLabel, u"LD Information", 0},
           {kLdLabel, ControlKind::kLabel, u"", 0},
           {kLdName, ControlKind::kEdit, u"", 0},
           {kServerLdLabel, ControlKind::kLabel, u"", 0},
           {kServerLdName, ControlKind::kEdit, u"", 0},
           {kLdListLabel, ControlKind::kLabel, u"", 0},
           ld_list,
           {kLdAdd, ControlKind::kButton, u"ADD", 0},
           {kLdDelete, ControlKind::kButton, u"DELETE", 0},
           {kCancel, ControlKind::kButton, u"CANCEL", 0},
           {kHelp, ControlKind::kButton, u"HELP", 0}},
          {}};
}

intptr_t CliDefDlgProc(ui::WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == ui::kInitDialogMessage) {
    session = reinterpret_cast<EditorSession*>(second);
    if (!start(dialog)) ui::end_dialog(dialog, 0);
    return 1;
  }
  // A dialog can receive messages before its init message, when there is no session to work with
  // yet.
  if (session == nullptr) return 0;
  // The low 16 bits carry the control id and the high 16 bits the notification: 0x000100C9 is
  // notification 1 from control 201, the server field.
  if (message == ui::kCommandMessage) command(dialog, static_cast<uint32_t>(first & 0xFFFF), static_cast<uint16_t>(first >> 16));
  if (message == ui::kHelpMessage) open_help(dialog, session->help_file);
  return 0;
}

}  // namespace ipceditor
