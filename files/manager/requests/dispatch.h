// Dispatch of requests to the four file organizations. Each organization has
// a table of 19 slots indexed by function code; a slot builds the answer in
// the current message buffer and returns the result it answered with.
// Organizations install their slots as they are built; a slot nobody
// installed answers 0x490 (not supported).
#pragma once

#include <cstdint>
#include <span>

#include "files/manager/filekeeper.h"

namespace filekeeper {

struct FmOpen;
struct FmFile;

using OrganizationSlot = FmResultCode (*)(void* record_area);

// The open and its shared file that the running slot works on; set before
// every call into an organization.
struct CurrentFile {
  FmFile* file = nullptr;
  FmOpen* open = nullptr;
};
CurrentFile& current_file();

bool is_organization(uint32_t organization);
void install_slot(uint8_t organization, uint8_t function, OrganizationSlot slot);
// True when the organization has an OPEN slot (a dispatcher that can open).
bool organization_can_open(uint8_t organization);

// The short paths of READ without a message: the organization answers in
// the result instead of the current message. READ next (`previous` false)
// and previous, and READ by key with the key of reference's description
// list. Organizations without them are sent the request as a message.
using SequenceReadSlot = FmReadAnswer (*)(void* record_area, uint32_t record_length, uint32_t read_options,
                                          bool previous);
using KeyReadSlot = FmReadAnswer (*)(void* record_area, uint32_t record_length, uint32_t read_options,
                                     std::span<const uint8_t> key_description);
struct ShortReadSlots {
  SequenceReadSlot in_sequence = nullptr;
  KeyReadSlot by_key = nullptr;
};
void install_short_reads(uint8_t organization, ShortReadSlots slots);
// The organization's short paths (none for an unknown organization).
ShortReadSlots short_read_slots(uint8_t organization);

// The short path of a sequential WRITE without a message: the record, its
// length and its advancing (the value of parameter 27), answered in the
// result instead of the current message. Organizations without it are sent
// the request as a message.
using ShortWriteSlot = FmResultCode (*)(void* record_area, uint32_t record_length, uint32_t advancing);
void install_short_write(uint8_t organization, ShortWriteSlot slot);
// The organization's short WRITE (none for an unknown organization).
ShortWriteSlot short_write_slot(uint8_t organization);
// The short path of a WRITE by key without a message: the record and its
// length, answered with the result and information codes.
using KeyWriteSlot = FmWriteAnswer (*)(void* record_area, uint32_t record_length);
void install_short_key_write(uint8_t organization, KeyWriteSlot slot);
KeyWriteSlot short_key_write_slot(uint8_t organization);
// The short paths of REWRITE and DELETE without a message, by key or of the
// current record (`current`): the record area, the record length of a
// REWRITE and the options (the value of parameter 29 or 28), answered with
// the result (and for a REWRITE the information code) instead of the
// current message. Organizations without them are sent the request as a
// message.
using RewriteSlot = FmWriteAnswer (*)(void* record_area, uint32_t record_length, uint32_t options, bool current);
using DeleteSlot = FmResultCode (*)(void* record_area, uint32_t options, bool current);
struct ShortChangeSlots {
  RewriteSlot rewrite = nullptr;
  DeleteSlot remove = nullptr;
};
void install_short_changes(uint8_t organization, ShortChangeSlots slots);
// The organization's short REWRITE and DELETE (none for an unknown
// organization).
ShortChangeSlots short_change_slots(uint8_t organization);

// Runs the organization's slot for `function`; codes of 19 or more answer
// 0x490. The indexed organization reports any result whose low byte is 0 as
// success.
FmResultCode dispatch(uint8_t organization, uint32_t function, void* record_area);

// Sends the organizations, in the order 8, 6, 4, 2, a request built in
// `buffer` with only the function code (and for REGISTER the parameters the
// file manager registers itself with). Stops at the first result that is
// not 0 and returns it.
FmResultCode notify_organizations(uint8_t function, uint8_t* buffer, uint32_t capacity);

}  // namespace filekeeper
