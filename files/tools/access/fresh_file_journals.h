// The file manager's change journals of the utility's fresh files. A new
// output is written through the file manager under the fresh name of a
// one-step rewrite (platform/os/files/fresh_file_names.h); a run killed,
// or one whose CLOSE failed on a full disk, may leave that file's journal
// ("<fresh name>-journal") behind, and the rewrite's own clean-up removes
// only the fresh file.
#pragma once

#include <string>

namespace filetools {

// The journal the file manager keeps beside `file`.
std::string journal_of(const std::string& file);

// Removes every journal of a fresh file of `target` (the file its links
// name) whose writer process is gone and whose fresh file is gone too: a
// journal without its file has nothing to put back. Journals of other
// names, of this process, of a live process or of a file still there stay.
void RemoveStaleFreshJournals(const std::string& target);

}  // namespace filetools
