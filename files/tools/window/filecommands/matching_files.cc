/*
 * Steps through a folder search and hands out one regular file per call, turning the end of the
 * search into either a normal finish or a message.
 */
#include "files/tools/window/filecommands/matching_files.h"

#include "files/tools/window/keys/numbered_texts.h"

namespace filetoolwin {
namespace {

namespace os = platform::os;

constexpr int32_t kBadValueMessage = 1003;
constexpr int32_t kNothingFoundMessage = 1004;
constexpr int32_t kFileNameText = 167;
constexpr int32_t kNoMatchText = 168;

}  // namespace

MatchingFiles::MatchingFiles(std::string pattern_path, const SplitPath& pattern)
    : pattern_path_(std::move(pattern_path)), search_(pattern.folder, pattern.name) {}

int32_t MatchingFiles::next(std::string& name) {
  os::FoundEntry entry;
  for (;;) {
    os::SearchStep step = search_.next(entry);
    if (step == os::SearchStep::kFound) {
      // Entries passed over are not counted, so a pattern matching only folders and links ends as
      // one that found nothing.
      if (!entry.regular_file) continue;
      name = entry.name;
      return ++taken_;
    }
    // Reaching the end is a success only once a file was taken. Any other failing step gives -1
    // even after that.
    if (step == os::SearchStep::kNoMoreFiles && taken_ > 0) return 0;
    if (step == os::SearchStep::kNoMoreFiles) {
      show_message(kNothingFoundMessage, kMessageOk, {caption_ansi(kNoMatchText), pattern_path_});
    } else {
      show_message(kBadValueMessage, kMessageOk, {caption_ansi(kFileNameText), pattern_path_});
    }
    return -1;
  }
}

}  // namespace filetoolwin
