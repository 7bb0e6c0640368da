// The client definition file as the editor changes it: read whole from
// disk, changed section by section, and written back whole in one step, so
// that a failure part-way through a button's change (after a section was
// deleted and before its keys were written) leaves the file as it was.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/profile/profile_document.h"

namespace ipceditor {

inline constexpr std::u16string_view kServerListSection = u"SERVERNAME_DEF_LIST";
inline constexpr std::u16string_view kServerListValue = u"SERVERNAME";
inline constexpr std::u16string_view kHostKey = u"@HOSTNM";

using Translation = std::pair<std::u16string, std::u16string>;  // LD name, server's LD name

class DefinitionDocument {
 public:
  // The file as it is now; a file that does not exist yet reads as empty.
  // False when it cannot be read.
  bool load(const std::string& path);

  // The key names of a section in file order, as many whole names as fit
  // in `room` bytes (each with its NUL, the list with a second NUL).
  std::vector<std::u16string> keys(std::u16string_view section, size_t room) const;
  // A key's value, at most `longest` characters; empty when there is none.
  std::u16string value(std::u16string_view section, std::u16string_view key, size_t longest) const;

  // Removes the section (names compared without regard to case).
  void delete_section(std::u16string_view section);
  // Sets the key, adding the section at the end when it is missing.
  void write(std::u16string_view section, std::u16string_view key, std::u16string_view value);

  // Writes the whole file in one step: 0, or the errno of the failed step
  // (the file then is as it was).
  int save() const;

 private:
  std::string path_;
  platform::profile::ProfileDocument document_;
};

// The ".LD" section of a server.
std::u16string translation_section(std::u16string_view server);

}  // namespace ipceditor
