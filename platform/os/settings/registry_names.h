// Key and value names of the settings store.
//
// A key path is a list of names separated by "\", read from a root. Names
// compare without regard to case, as the original system's registry compares
// them, but only for ASCII letters: names arrive in the ANSI code page, whose
// double-byte characters carry trail bytes that are ASCII letters, and folding
// those would make two different names one.
//
// A key name is not a path of this system's files: a name that is "." or
// "..", or holds "/" or NUL, is refused, so that no name can ever reach
// outside the store even if a later layout makes files of keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::os {

using KeyPath = std::vector<std::string>;

// Longest key name the original system accepts, in bytes.
inline constexpr size_t kMaxKeyNameLength = 255;

bool same_name(std::string_view a, std::string_view b);
bool same_path(const KeyPath& a, const KeyPath& b);
// True when `path` lies below `ancestor` (or is it, when `or_equal`).
bool path_below(const KeyPath& path, const KeyPath& ancestor, bool or_equal);
// Case-blind order of names, the order in which subkeys are enumerated.
bool name_before(std::string_view a, std::string_view b);

// Splits "A\B\C" into its names; one trailing "\" is allowed, as callers
// write key paths both ways; "" is no name at all. False for an empty name
// inside the path, a name longer than kMaxKeyNameLength, ".", "..", or a
// name holding "/" or NUL.
bool split_key_path(std::string_view text, KeyPath& names);

std::string join_key_path(const KeyPath& names);

// The path joined with its letters in upper case: equal for two paths
// exactly when same_path holds, so that it can key a set.
std::string folded_key_path(const KeyPath& names);

}  // namespace platform::os
