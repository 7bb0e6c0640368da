// The absolute form of a file name made from its text alone: joined to the
// current directory when relative, "." and empty steps dropped and ".."
// taking back the step before it. No link is resolved, so the name a file
// was written under and the name it is deleted under compare as texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace websub {

std::optional<std::string> lexical_absolute_path(std::string_view name);

}  // namespace websub
