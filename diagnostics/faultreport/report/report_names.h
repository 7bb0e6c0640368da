// The names and folders of the report file and the dump file.
//
// Names: <application stem>_<process id, upper-case hex>_<yyyyMMdd-HHmmss>
// with ".log" and "_faultlauncher.dmp"; a report file name given with -!f
// is kept and the dump file takes its stem.
// Folders: -r (relative to the failed application's folder, or to the
// current folder in the no-response mode) and -o (relative to the
// application's folder) when they name an existing folder, else the
// default folder (or none).
#pragma once

#include <string>

namespace faultreport {

inline constexpr char kDumpFileEnding[] = "_faultlauncher.dmp";

void make_report_names();
void choose_output_folders();

// `name` made absolute against `base` (when relative) and normalised;
// empty when it cannot be made absolute or is longer than 1040 bytes.
std::string absolute_folder(const std::string& name, const std::string& base);

}  // namespace faultreport
