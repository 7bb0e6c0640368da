// Set and Delete change the shown section in memory; Apply writes its
// changes to the file, one line per edit.

#include <algorithm>

#include "platform/os/settings/setting_text.h"
#include "setup/envsetup/dialog/setup_dialog.h"

namespace envsetup {
namespace {


// Keeps three things in step while the user edits: the list box on the current tab, the entries of
// the shown section and, on Apply, the file. The tab decides both the list and the section. Set
// replaces or adds an entry, and Delete moves one to the section's pendingDeletions. The inFile
// mark of a pending deletion tells Apply whether the file has lines to remove. Apply writes all
// entries first, then carries out the deletions, and at last drops a named section that has become
// empty.
uint32_t shown_list(const SetupSession& session) { return session.currentTab == 1 ? kSectionList : kCommonList; }

void focus(SetupSession& session, uint32_t id) { ui::set_focus(ui::dialog_item(session.dialog, id)); }

// After Set or Delete: Apply is next; the fields are emptied.
void await_apply(SetupSession& session, ZevSection& section) {
  section.modified = 1;
  ui::enable_window(ui::dialog_item(session.dialog, kApplyButton), true);
  // The focus moves after Apply is enabled, since a disabled control cannot take it, and before
  // Set and Delete are disabled, so that it does not stay on a button that no longer reacts.
  focus(session, kApplyButton);
  ui::enable_window(ui::dialog_item(session.dialog, kSetButton), false);
  ui::enable_window(ui::dialog_item(session.dialog, kDeleteButton), false);
  ui::set_item_text(session.dialog, kNameBox, u"");
  ui::set_item_text(session.dialog, kValueField, u"");
}

ZevSection& section_to_set(SetupSession& session, const std::u16string& name) {
  if (session.currentTab == 0) return session.file.common;
  if (ZevSection* known = shown_section(session)) return *known;
  // On the Section tab an unknown name creates the section. It exists in memory and in the section
  // box only, until Apply writes its first entry.
  session.file.sections.emplace_back();
  session.file.sections.back().name = name;
  send(session, kSectionBox, ui::kComboAddStringMessage, 0, reinterpret_cast<intptr_t>(name.c_str()));
  return session.file.sections.back();
}

void replace_list_line(SetupSession& session, const std::u16string& name, const std::u16string& line) {
  uint32_t list = shown_list(session);
  std::vector<std::u16string> lines = ui::list_items(session.dialog, list);
  // Runs from the last line to the first, because each deletion moves the later lines up. With
  // A=1, B=2, A=3 and the name A, index 2 goes first and then index 0; both indexes from the
  // copied lines are still right.
  for (size_t at = lines.size(); at-- > 0;) {
    std::u16string line_name, line_value;
    split_line(lines[at], line_name, line_value);
    if (platform::os::same_name(line_name, name)) send(session, list, ui::kListDeleteStringMessage, at);
  }
  send(session, list, ui::kListAddStringMessage, 0, reinterpret_cast<intptr_t>(line.c_str()));
}

// False means either that the text has no form in the file's code page or that yZevEdit failed,
// which includes a DELETE_ENTRY that finds no line. The deletion loop in apply_section ends on
// that last case.
bool edit_file(SetupSession& session, const std::string& section, const std::u16string& name,
               const std::u16string& value, ZevEditMode mode) {
  std::string name_bytes, value_bytes;
  if (!file_bytes(session.file.codePage, name, name_bytes) || !file_bytes(session.file.codePage, value, value_bytes)) {
    return false;
  }
  return yZevEdit(session.fileName, session.file.codePage, section, name_bytes, value_bytes, mode) == 0;
}

// A named section left without entries goes from the file and from memory.
void remove_empty_section(SetupSession& session, const std::string& section_bytes) {
  // The file comes first: when it cannot be changed, the section stays in the box and in memory.
  if (yZevEdit(session.fileName, session.file.codePage, section_bytes, "", "", ZevEditMode::DELETE_SECTION) != 0) {
    return;
  }
  // Fetched before the box is changed below, because shown_section finds the section by the name
  // in that box.
  ZevSection* empty = shown_section(session);
  intptr_t at = send(session, kSectionBox, ui::kComboFindStringExactMessage, static_cast<uintptr_t>(-1),
                     reinterpret_cast<intptr_t>(empty->name.c_str()));
  if (at >= 0) send(session, kSectionBox, ui::kComboDeleteStringMessage, static_cast<uintptr_t>(at));
  ui::set_item_text(session.dialog, kSectionBox, u"");
  // Compares addresses, so exactly this one section goes. Pointers to it, the caller's included,
  // are invalid from here on.
  session.file.sections.remove_if([empty](const ZevSection& section) { return &section == empty; });
  send(session, kSectionList, ui::kListResetContentMessage);
}

}  // namespace

void set_entry(SetupSession& session) {
  int32_t code_page = session.file.codePage;
  std::u16string section_name = shown_section_name(session);
  // All checks come before the first change, so a refused Set leaves the list and the section as
  // they were. The Common tab needs no section name.
  if (session.currentTab == 1 && (section_name.empty() || !yZevToFileCode(code_page, section_name))) {
    focus(session, kSectionBox);
    return;
  }
  std::u16string name(platform::os::trim_blanks(ui::item_text(session.dialog, kNameBox)));
  std::u16string value(platform::os::trim_blanks(ui::item_text(session.dialog, kValueField)));
  if (name.empty()) return focus(session, kNameBox);
  // A line is split at its first "=", so the name A=B with the value 1 would come back as the name
  // A with the value B=1. An "=" in the value does no harm.
  if (name.find(u'=') != std::u16string::npos) return;
  if (value.empty()) return focus(session, kValueField);
  if (!yZevToFileCode(code_page, name)) return focus(session, kNameBox);
  if (!yZevToFileCode(code_page, value)) return focus(session, kValueField);
  std::u16string line = name + u"=" + value;
  replace_list_line(session, name, line);
  ZevSection& section = section_to_set(session, section_name);
  auto same = [&](const ZevEntry& entry) { return platform::os::same_name(entry.name, name); };
  auto existing = std::find_if(section.entries.begin(), section.entries.end(), same);
  if (existing != section.entries.end()) {
    existing->value = value;
    // The text must equal the line in the list box, since delete_entry looks the entry up by it.
    existing->text = line;
  } else {
    // The 0 marks an entry that the file does not have yet; Apply changes it to 1.
    section.entries.push_back(ZevEntry{line, name, value, 0});
  }
  // A name that was deleted and is now set again must not be deleted on Apply. After Delete of A=1
  // and Set of A=2, Apply would otherwise write A=2 and then remove it, as deletions run after the
  // entries.
  for (auto& pending : section.pendingDeletions) {
    if (same(pending)) pending.inFile = 0;
  }
  await_apply(session, section);
}

void delete_entry(SetupSession& session) {
  if (session.currentTab == 1 && shown_section_name(session).empty()) return;
  uint32_t list = shown_list(session);
  intptr_t index = send(session, list, ui::kListGetSelectionMessage);
  ZevSection* section = shown_section(session);
  if (index < 0 || section == nullptr) return;
  // The text is read before the line is deleted, because afterwards the index belongs to another
  // line or to none.
  std::u16string line = ui::list_items(session.dialog, list)[static_cast<size_t>(index)];
  send(session, list, ui::kListDeleteStringMessage, static_cast<uintptr_t>(index));
  auto entry = std::find_if(section->entries.begin(), section->entries.end(),
                            [&](const ZevEntry& e) { return e.text == line; });
  if (entry != section->entries.end()) {
    // The entry takes its inFile mark along, so one that never reached the file is skipped by
    // Apply.
    section->pendingDeletions.push_back(std::move(*entry));
    section->entries.erase(entry);
  }
  await_apply(session, *section);
}

// Every entry is set in order; a failure ends the Apply with the section
// still changed, so that the next Apply starts again with all entries.
void apply_section(SetupSession& session) {
  ZevSection* section = shown_section(session);
  if (section == nullptr) return;
  std::string section_bytes;
  if (!file_bytes(session.file.codePage, section->name, section_bytes)) return;
  for (auto& entry : section->entries) {
    if (!edit_file(session, section_bytes, entry.name, entry.value, ZevEditMode::SET)) return;
    // Marked at once and not after the loop: if a later entry fails, a Delete of this one still
    // knows that the file holds it.
    entry.inFile = 1;
  }
  for (const auto& pending : section->pendingDeletions) {
    if (pending.inFile != 1) continue;
    // Each call removes only the first line with the name, so it is repeated until it fails. If
    // the file has A twice, two calls succeed and the third finds no line.
    while (edit_file(session, section_bytes, pending.name, u"", ZevEditMode::DELETE_ENTRY)) {
    }
  }
  section->pendingDeletions.clear();
  section->modified = 0;
  // The common section has an empty name and is never removed. The section pointer may be invalid
  // after this call, so nothing below may use it.
  if (!section->name.empty() && section->entries.empty()) remove_empty_section(session, section_bytes);
  focus(session, kNameBox);
  ui::enable_window(ui::dialog_item(session.dialog, kApplyButton), false);
}

}  // namespace envsetup
