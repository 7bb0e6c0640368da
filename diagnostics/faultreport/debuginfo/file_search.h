// Finding a debug information file for the report: the folders of the
// failed process's "@SNAP_DBGINFLIB" entry in their order, then the
// module's own folder; the first file that opens ends the search. A folder
// that is missing or no folder is noted in the report and passed over.
// The folders come from the failed process, so only regular files are
// opened (read-only, never a FIFO or a device that could hang the run),
// and a joined path longer than kPathUnits UTF-16 units (its NUL
// included) counts as not found.
#pragma once

#include <cstdint>
#include <string>

namespace faultreport {

inline constexpr size_t kPathUnits = 1040;
inline constexpr int32_t kNoFile = -1;

// Modes of rpt_open_file.
enum : uint16_t { kOpenRead = 1, kOpenWrite = 2, kOpenReadWrite = 3 };

// The file (ANSI code page) in the listed folders, then in the module
// folder (UTF-8; may be empty): a read handle, or kNoFile.
int32_t rpt_dbi_open(const std::string& file_name, const std::string& module_folder);
// The file in one folder: 0x4000010D for a folder that does not exist,
// 0x4000010E for one that is no folder, 0x4000010F for a file that is
// there but does not open.
int32_t rpt_dbi_open_in_folder(const std::u16string& folder, const std::u16string& file_name);

// Folder and name joined with one "/" (a folder alone loses its closing
// "/"); an existing regular file opened for reading (mode 1), or opened or
// created for writing (2) or both (3). An empty name is internal error
// 16501, another mode 16502.
int32_t rpt_open_file(const std::u16string& folder, const std::u16string& file_name, uint16_t mode);
// 1 when the path (the folder alone for a null name) exists.
int rpt_path_exists(const std::u16string& folder, const std::u16string* file_name);
// 1 when the path names a folder.
int rpt_is_folder(const std::u16string& folder, const std::u16string* file_name);

}  // namespace faultreport
