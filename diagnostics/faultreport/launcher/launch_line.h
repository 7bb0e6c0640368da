// What faultlauncher starts: the report program under its candidate names,
// with the launcher's own arguments, the whole line at most 1023
// characters (a longer one is cut).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace faultlauncher {

inline constexpr size_t kLineCharacters = 1023;
inline constexpr const char* kCandidates[] = {"faultreport"};

// The arguments for `program`, cut where the line "program arg ..." (an
// argument with blanks in quotes) would pass kLineCharacters.
std::vector<std::string> child_arguments(const std::string& program, const std::vector<std::string>& arguments);

// The candidate's file: beside the launcher (`own_folder`, ending in '/'),
// then along PATH; nothing when neither holds it.
std::optional<std::string> candidate_program(const std::string& own_folder, const std::string& candidate);

}  // namespace faultlauncher
