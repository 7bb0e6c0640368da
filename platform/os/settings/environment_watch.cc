#include "platform/os/settings/environment_watch.h"

#include <cstddef>

extern char** environ;

namespace platform::os {

bool EnvironmentWatch::changed() {
  static char* const kEmpty[] = {nullptr};
  char* const* entries = environ != nullptr ? environ : kEmpty;
  const char* const* known = entries_.data();
  const size_t count = entries_.size();
  size_t same = 0;
  // Entries before `same` are not null, so the array holds at least one
  // more: the one read after them is in it.
  while (same < count && entries[same] == known[same]) ++same;
  if (seen_ && same == count && entries[same] == nullptr) return false;
  entries_.resize(same);
  for (char* const* entry = entries + same; *entry != nullptr; ++entry) entries_.push_back(*entry);
  seen_ = true;
  return true;
}

}  // namespace platform::os
