#include "files/tools/access/fresh_file_journals.h"

#include <string_view>

#include "platform/os/files/file.h"
#include "platform/os/files/file_replace.h"
#include "platform/os/files/file_search.h"
#include "platform/os/files/fresh_file_names.h"
#include "platform/os/processes/process.h"

namespace filetools {
namespace {

namespace os = platform::os;

constexpr std::string_view kJournalEnd = "-journal";

bool all_digits(std::string_view text) {
  return !text.empty() && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The writer's process id of a fresh name's tail "<pid>.<n>"; empty when
// the tail is not of that form.
std::string writer_of(std::string_view tail) {
  size_t dot = tail.find('.');
  if (dot == std::string_view::npos || !all_digits(tail.substr(0, dot)) || !all_digits(tail.substr(dot + 1))) {
    return std::string();
  }
  return std::string(tail.substr(0, dot));
}

bool process_gone(const std::string& pid) {
  return pid != std::to_string(os::process_id()) && !os::file_status("/proc/" + pid).has_value();
}

}  // namespace

std::string journal_of(const std::string& file) { return file + std::string(kJournalEnd); }

void RemoveStaleFreshJournals(const std::string& target) {
  std::string file = os::rewritten_file(target);
  // The fresh names of `file` all begin as this process's first one does,
  // up to its process id.
  std::string own = os::fresh_file_name(file, 0);
  std::string prefix = own.substr(0, own.size() - (std::to_string(os::process_id()) + ".0").size());
  size_t slash = prefix.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : prefix.substr(0, slash + 1);
  std::string name_prefix = prefix.substr(folder.size());
  os::FileSearch search(folder, "*" + std::string(kJournalEnd));
  for (os::FoundEntry entry; search.next(entry) == os::SearchStep::kFound;) {
    std::string_view name = entry.name;
    if (!entry.regular_file || !name.starts_with(name_prefix) || !name.ends_with(kJournalEnd)) continue;
    std::string_view fresh = name.substr(0, name.size() - kJournalEnd.size());
    std::string writer = writer_of(fresh.substr(name_prefix.size()));
    if (writer.empty() || !process_gone(writer)) continue;
    if (os::file_status(folder + std::string(fresh)).has_value()) continue;
    os::file_delete(folder + entry.name);
  }
}

}  // namespace filetools
