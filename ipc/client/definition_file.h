// The client definition file (@ZEV_CIINF), a profile file: a section per
// server name with @HOSTNM and @SERVICENM, and a section "<server>.LD"
// translating the program's LD names into the server's.
#pragma once

#include <optional>
#include <string>

namespace ipcclient {

// The file's path: @ZEV_CIINF without leading blanks and enclosing double
// quotes; an absolute path as it is, any other relative to the running
// program's folder. Nothing for a missing or blank value and for the drive
// and backslash forms of another system ("C:name", "\dir\name").
std::optional<std::string> definition_file_path();

// The value of a key, at most `size` bytes; nothing when the file, the
// section or the key gives none.
std::optional<std::string> definition_value(const std::string& file, const std::string& section,
                                            const std::string& key, int size);

// The running program's file name without folder, cut to 12 characters.
std::string program_name_field();

}  // namespace ipcclient
