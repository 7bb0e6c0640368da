// Open-file records: one per successful OPEN. Callers name an open file by
// its file id (parameter 5), a handle made of a table index and a generation
// number; every request's id is looked up in the table and checked, so a
// stale or forged id is refused without ever being dereferenced.
#pragma once

#include <cstdint>

#include "files/manager/filekeeper.h"

namespace filekeeper {

struct FmOpen;
struct FmFile;

struct OpenFileRecord {
  OpenFileRecord* next;    // all open files of the process, newest first
  FmClient* owner;
  FmOpen* open;            // the organization's record of this OPEN
  FmFile* file;            // the shared record of the operating-system file
  uint32_t file_id;        // the handle callers send back in parameter 5
  uint8_t organization;    // FmOrganization
  uint8_t handler;         // always 0: no external handler is installed
  uint16_t identity_length;
  uint16_t name_length;
  uint16_t reserved;
  // Behind the fixed part: the file identity bytes, then the resolved name.
};

// A new record in a memory cell with `identity` and `name` copied behind it,
// linked at the head of the list and given a fresh file id; null without
// memory or when every id is in use.
OpenFileRecord* create_open_record(FmClient* owner, uint8_t organization, const void* identity,
                                   uint16_t identity_length, const char* name, uint16_t name_length);
// Unlinks the record, retires its id and frees it.
void destroy_open_record(OpenFileRecord* record);
// The live record with this id, or null.
OpenFileRecord* find_open_record(uint32_t file_id);
// The newest open record of `owner`, or null when it has none.
OpenFileRecord* first_open_record_of(const FmClient* owner);
OpenFileRecord* first_open_record();

const uint8_t* open_record_identity(const OpenFileRecord* record);
const char* open_record_name(const OpenFileRecord* record);

}  // namespace filekeeper
