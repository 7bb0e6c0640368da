/*
 * Walks the zero-ended entries through a shrinking view, checking each one and handing it on
 * before looking at the next, so entries ahead of a damaged one have already been taken when the
 * result is false.
 */
#include "objects/comserver/class_list.h"

#include <optional>

#include "platform/com/activation.h"

namespace comserver {

bool walk_class_list(const uint8_t* list, size_t size, const ClassEntryTaker& take) {
  if (list == nullptr || size == 0) return false;
  std::string_view rest(reinterpret_cast<const char*>(list), size);
  while (!rest.empty()) {
    size_t end = rest.find('\0');
    if (end == std::string_view::npos) return false;
    std::string_view entry = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    size_t start = entry.find_first_not_of(' ');
    // An entry of spaces alone becomes empty here and fails the name test below.
    entry.remove_prefix(start == std::string_view::npos ? entry.size() : start);
    size_t name_end = entry.find_first_of(" =");
    std::string_view name = entry.substr(0, name_end);
    // A name with nothing after it, such as "ABC", leaves name_end at npos and is refused before
    // that value is used as a length.
    if (name.empty() || name.size() > kMaxClassNameBytes || name_end == std::string_view::npos) return false;
    entry.remove_prefix(name_end);
    size_t id_start = entry.find_first_not_of(" =");
    if (id_start == std::string_view::npos) return false;
    std::string_view text = entry.substr(id_start);
    if (text.size() > kMaxIdentifierCharacters) return false;
    std::optional<platform::com::Guid> id = platform::com::parse_guid(text);
    if (!id || !take(name, *id)) return false;
  }
  return true;
}

}  // namespace comserver
