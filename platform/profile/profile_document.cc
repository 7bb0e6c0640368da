/*
 * Looks up and edits entries of a profile document in memory. Names are trimmed of blanks before
 * they are compared, and the first match counts, both for sections and for keys. Reading strips
 * quotation marks from values, while writing stores the trimmed value as given. Edits touch only
 * the document; a separate check compares the file on disk with the identity the document
 * remembers.
 */
#include "platform/profile/profile_document.h"

#include <algorithm>
#include <cstring>

#include "platform/os/codepages/code_page.h"
#include "platform/os/files/file_path.h"
#include "platform/profile/profile_lines.h"

namespace platform::profile {
namespace {

bool verbatim(const ProfileEntry& entry) { return entry.key == kVerbatimKey; }

// The pointer refers into the document's vector and is good only until a section is added.
const ProfileSection* find_section(const ProfileDocument* document, std::u16string_view name) {
  name = trim_blanks(name);
  for (const auto& section : document->sections) {
    if (same_name(section.name, name)) return &section;
  }
  return nullptr;
}

// Deducing the type of `section` gives a const entry pointer to readers and a mutable one to
// ProfileWriteString. Verbatim lines are passed over, so a comment can never be found or
// overwritten as a key.
template <typename Section>
auto* find_entry(Section& section, std::u16string_view key) {
  key = trim_blanks(key);
  for (auto& entry : section.entries) {
    if (!verbatim(entry) && same_name(entry.key, key)) return &entry;
  }
  // The cast gives both return statements the same type. decltype does not evaluate its operand,
  // so this also holds for a section without entries.
  return static_cast<decltype(&section.entries[0])>(nullptr);
}

}  // namespace

FileIdentity identity_of(const std::string& path) { return FileIdentity{platform::os::file_version(path)}; }

uint32_t ProfileGetString(const ProfileDocument* document, std::u16string_view section, std::u16string_view key,
                          const char16_t* default_value, char16_t* buffer, uint32_t capacity) {
  if (document == nullptr || buffer == nullptr || capacity == 0) return 0;
  std::u16string_view value;
  if (const ProfileSection* found = find_section(document, section)) {
    if (const ProfileEntry* entry = find_entry(*found, key)) {
      value = without_quotes(entry->value);
    } else if (default_value != nullptr) {
      value = default_value;
    }
  }
  // One place is kept for the NUL: "abcdef" with capacity 4 stores "abc" and answers 3, the same
  // answer an exact fit gives.
  size_t count = std::min<size_t>(value.size(), capacity - 1);
  std::copy_n(value.data(), count, buffer);
  buffer[count] = u'\0';
  return static_cast<uint32_t>(count);
}

uint32_t ProfileGetSection(const ProfileDocument* document, std::u16string_view section, char16_t* buffer,
                           uint32_t capacity) {
  if (document == nullptr || buffer == nullptr || capacity < 2) return 0;
  const ProfileSection* found = find_section(document, section);
  if (found == nullptr) return 0;
  std::u16string list;
  // An entry A with value 1 becomes "A=1" and two NULs, answer 5. A comment line appears as ";="
  // and its whole text. A section without entries gives a single NUL and the answer 1.
  for (const auto& entry : found->entries) {
    list += entry.key;
    list += u'=';
    list += verbatim(entry) ? std::u16string_view(entry.value) : without_quotes(entry.value);
    list += u'\0';
  }
  list += u'\0';
  if (list.size() <= capacity) {
    std::copy(list.begin(), list.end(), buffer);
    return static_cast<uint32_t>(list.size());
  }
  std::copy_n(list.begin(), capacity, buffer);
  // The last two places are overwritten, even inside an entry: the list "A=1" with capacity 4 is
  // cut to "A=" and two NULs, answer 2.
  buffer[capacity - 2] = buffer[capacity - 1] = u'\0';
  return capacity - 2;
}

// All checks come before the first change, so a refused call leaves the document as it was. A "="
// is refused in the key but allowed in the value.
int ProfileWriteString(ProfileDocument* document, std::u16string_view section, std::u16string_view key,
                       std::u16string_view value) {
  if (document == nullptr) return 0;
  section = trim_blanks(section);
  key = trim_blanks(key);
  value = trim_blanks(value);
  // A key line can never carry the verbatim key nor a line end.
  if (key == kVerbatimKey || key.find_first_of(u"\r\n=") != std::u16string_view::npos ||
      value.find_first_of(u"\r\n") != std::u16string_view::npos ||
      section.find_first_of(u"\r\n") != std::u16string_view::npos) {
    return 0;
  }
  auto* target = const_cast<ProfileSection*>(find_section(document, section));
  // Appending can move the sections, so the pointer is taken from the new element itself.
  if (target == nullptr) target = &document->sections.emplace_back(ProfileSection{std::u16string(section), {}});
  if (ProfileEntry* entry = find_entry(*target, key)) {
    entry->key = key;
    entry->value = value;
  } else {
    target->entries.push_back({std::u16string(key), std::u16string(value)});
  }
  return 1;
}

bool ProfileChangedOnDisk(const ProfileDocument* document) {
  auto path = platform::os::utf16_to_utf8(document->fileName);
  // A file name that cannot be converted counts as changed. A file that was missing when last seen
  // and is still missing counts as unchanged.
  return !path || !(identity_of(platform::os::native_path(*path)) == document->loaded);
}

void ProfileClose(std::unique_ptr<ProfileDocument>& document) { document.reset(); }

}  // namespace platform::profile
