/*
 * Compares, orders, splits and joins the names of keys and values. One fold function serves
 * equality, order and the folded set key, so all of them agree on letter case. Only split_key_path
 * checks names; the other functions take them as given.
 */
#include "platform/os/settings/registry_names.h"

#include <algorithm>

namespace platform::os {
namespace {

char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool acceptable_key_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxKeyNameLength) return false;
  if (name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return fold(x) == fold(y);
         });
}

bool same_path(const KeyPath& a, const KeyPath& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
           return same_name(x, y);
         });
}

bool path_below(const KeyPath& path, const KeyPath& ancestor, bool or_equal) {
  if (path.size() < ancestor.size() || (path.size() == ancestor.size() && !or_equal)) return false;
  // The size check above must come first, because std::equal reads as many names from `path` as
  // `ancestor` has.
  return std::equal(ancestor.begin(), ancestor.end(), path.begin(),
                    [](const auto& x, const auto& y) { return same_name(x, y); });
}

bool name_before(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Unsigned comparison puts bytes from 0x80 up after ASCII whether or not char is signed.
    return static_cast<unsigned char>(fold(x)) < static_cast<unsigned char>(fold(y));
  });
}

bool split_key_path(std::string_view text, KeyPath& names) {
  names.clear();
  if (text.empty()) return true;
  // Removes one separator only: "A\" gives "A", but "A\\" and a lone "\" leave an empty name and
  // fail. On failure `names` may already hold the names before the bad one.
  if (text.back() == '\\') text.remove_suffix(1);
  while (true) {
    auto separator = text.find('\\');
    std::string_view name = text.substr(0, separator);
    if (!acceptable_key_name(name)) return false;
    names.emplace_back(name);
    if (separator == std::string_view::npos) return true;
    text.remove_prefix(separator + 1);
  }
}

std::string join_key_path(const KeyPath& names) {
  std::string text;
  for (const auto& name : names) {
    if (!text.empty()) text += '\\';
    text += name;
  }
  return text;
}

std::string folded_key_path(const KeyPath& names) {
  std::string text = join_key_path(names);
  for (char& c : text) c = fold(c);
  return text;
}

}  // namespace platform::os
