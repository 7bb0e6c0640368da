// Keeping at most "DumpCount" dump files ("*_faultlauncher.dmp") in a
// folder: the oldest go first. The folder may be shared by several users,
// so only the running user's own plain files count and are deleted.
#pragma once

#include <cstdint>
#include <string>

namespace faultreport {

// 0 when no more than `keep` remain; -1 when the folder cannot be searched
// or a delete failed (`error` out; a failed delete is also recorded in the
// state for message 0x40000118 and the result message).
int prune_dump_files(const std::string& folder, uint32_t keep, uint32_t* error);

}  // namespace faultreport
