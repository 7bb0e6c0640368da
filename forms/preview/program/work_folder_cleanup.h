// The clean-up of a job's work folder when the preview ends, as the -x
// options say. Only a folder the engine marked as a job folder (the marker
// "ZELDPREVIEW" present at start) is cleaned, so that a wrong -f (a home
// folder, say) loses nothing; no symbolic link is followed and no mount
// point crossed.
#pragma once

#include <string>

#include "forms/preview/command_line/preview_options.h"

namespace printpreview {

inline constexpr char kPreviewMarker[] = "ZELDPREVIEW";

// True when `folder` holds the engine's marker file.
bool marked_job_folder(const std::string& folder);

// Cleans options.work_folder; `marked` is what marked_job_folder said at
// start. The marker file itself is deleted in every case.
void clean_work_folder(const PreviewCommandLine& options, bool marked);

}  // namespace printpreview
