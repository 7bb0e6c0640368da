// The files a recovery writes through the file manager: the rebuilt
// indexed file (made under the fresh name of a one-step rewrite of the
// damaged file and renamed over it at a clean end) and the record
// sequential file of unrecoverable records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "files/tools/filetools.h"
#include "files/tools/recovery/recovery_run.h"
#include "platform/os/files/file_replace.h"

namespace filetools::recovery {

class NewFile {
 public:
  NewFile(UtilityContext* context, std::string name) : context_(context), name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  bool open() const { return block_.openState != kStateClosed; }
  uint32_t written() const { return written_; }
  // Opens the rebuilt file with the attributes and key parts of the
  // damaged file's header (`header` as FU0GETIX read it).
  Code open_indexed(const UtilityFileBlock& header);
  // Opens the file of unrecoverable records: records of `maximum` bytes.
  Code open_sequential(uint32_t maximum, bool variable);
  // WRITE by key (indexed) or next (sequential). `duplicate` is set when
  // the rebuilt file refused the record's key as a duplicate.
  Code write(uint8_t* record, uint32_t length, bool& duplicate);
  // CLOSE; a refused close deletes the file.
  Code close(RunReport& report);
  // Deletes the file by name when it was made here (by an OPEN, or given
  // as made): 0 or errno.
  int remove() const;
  void made() { made_ = true; }

 private:
  Code open_block(Code refused);

  UtilityContext* context_;
  std::string name_;
  UtilityFileBlock block_{};
  uint32_t written_ = 0;
  bool made_ = false;
};

// The one-step rewrite of the damaged file (the file its links name) that
// the rebuilt file is made under: its fresh name beside it, the leftovers
// of killed recoveries removed. commit() puts the rebuilt file in the
// damaged one's place with its owner, group and permission bits (0 or
// errno; on failure the damaged file is as it was); a replacement never
// committed is removed. Null when no fresh file could be made.
std::unique_ptr<platform::os::FileReplacement> ReplacementOf(const std::string& damaged);

}  // namespace filetools::recovery
