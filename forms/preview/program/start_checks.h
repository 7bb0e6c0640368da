// The checks of the files a preview needs before its window opens: the work
// folder, the trace and printer information files, and the first page file.
#pragma once

#include <optional>

#include "forms/preview/command_line/command_line.h"

namespace printpreview {

// Longest path the preview accepts.
inline constexpr size_t kMaxPath = 260;

// Makes the trace and printer information paths absolute and checks them
// (in reproduction mode only made absolute); a refusal when one fails.
std::optional<Refusal> check_start_files(PreviewCommandLine& options);

// The page file of `page`: work folder, prefix, five digits, ".emf".
std::string page_file_name(const PreviewCommandLine& options, int page);

}  // namespace printpreview
