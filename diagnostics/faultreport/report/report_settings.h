// The report program's settings in the local-machine root of the settings
// store: "OutputMessageBox", "OutputInfo", "DumpFolder", "DumpCount",
// "ReserveSize" and the subkey "Extension" of the conversion filters.
#pragma once

#include <cstdint>
#include <string>

namespace faultreport {

inline constexpr char kProgramKey[] = "SOFTWARE\\Karnell\\COBOL\\Faultlauncher";
inline constexpr char kExtensionKey[] = "SOFTWARE\\Karnell\\COBOL\\Faultlauncher\\Extension";
inline constexpr char kDefaultFolderTail[] = "/quorvane/faultreports";
inline constexpr uint32_t kDefaultReserveSize = 0xA00000;
inline constexpr uint32_t kDefaultDumpCount = 10;
inline constexpr size_t kFolderBytes = 1040;

// "DumpFolder" when it can be read (empty: no default folder), else the
// user's state folder ($XDG_STATE_HOME, else ~/.local/state) and
// kDefaultFolderTail, else none (empty). The report program runs as the
// user whose program failed, so the default is a folder that user owns.
std::string default_report_folder();

}  // namespace faultreport
