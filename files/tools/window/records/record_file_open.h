// The open and close of the file a record window shows (the dump print
// opens its file the same way): the file block described from the parsed
// arguments or, for an indexed file, from its header; the record buffer of
// the maximum record length; the open through the utility's services.
// Every refusal is told to the user before these return.
#pragma once

#include <cstdint>

#include "files/tools/filetools.h"

namespace filetoolwin {

// Open modes of the record window: browse shares the file for reading,
// edit takes it for reading and writing, extend adds records at its end.
inline constexpr uint8_t kRecordBrowseOpen = kOpenShared | kOpenInput;
inline constexpr uint8_t kRecordEditOpen = kOpenInputOutput;
inline constexpr uint8_t kRecordExtendOpen = kOpenExtend;

// The longest record the utility handles.
inline constexpr uint32_t kLongestUtilityRecord = 32760;

// Describes `file` from the context's input file (name, organization,
// record format and lengths; an indexed file's header read into the
// block, the context's record format set to match), takes the record
// buffer into `*buffer` and opens the file with `open_mode`. 0, or -1
// after the message: the file's error, or message 1003 when the maximum
// record length lies outside 1 to 32,760 or a key part of an indexed
// header reaches beyond it (such a file is never opened).
int32_t open_record_file(UtilityContext* context, UtilityFileBlock* file, uint8_t open_mode, uint8_t** buffer);

// Closes the file (its error shown when the close fails) and frees the
// record buffer; 0 or -1.
int32_t close_record_file(UtilityContext* context, UtilityFileBlock* file, uint8_t** buffer);

// The organization code of a file block for an organization of the
// arguments (kOrganization*); 0 for none.
uint8_t file_organization(uint8_t argument_organization);

}  // namespace filetoolwin
