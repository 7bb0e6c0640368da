// READ next and previous without a message: a scan sends one request per
// record, and the message frame (building the request, indexing it, finding
// the client and the file, building the answer and scanning it) cost about as
// much as the read itself. The short entry takes the request's four values as
// arguments, checks what FileManager checks, runs the organization's short
// slot and hands its answer back in a structure. Whatever would make the
// request behave otherwise than through FileManager (its operation log, an
// older client's form of the answer) declines it, and the caller sends the
// message as before.
#include "files/manager/requests/clients.h"
#include "files/manager/requests/dispatch.h"
#include "files/manager/requests/message_internal.h"
#include "files/manager/requests/open_files.h"
#include "files/manager/requests/shared_files.h"

using namespace filekeeper;

int32_t FileManagerReadInSequence(FmClient* client, uint32_t file_id, uint8_t function, void* record_area,
                                  uint32_t record_length, uint32_t read_options, FmReadAnswer* answer) {
  if ((function != kFnReadNext && function != kFnReadPrevious) || answer == nullptr) return 0;
  if (!client_is_valid(client) || (client->flags & kClientRegistered) == 0 || client->level < kFmCurrentClientLevel) {
    return 0;
  }
  OpenFileRecord* record = find_open_record(file_id);
  if (record == nullptr || record->file == nullptr || record->file->os.log_path != nullptr) return 0;
  SequenceReadSlot slot = sequence_read_slot(record->organization);
  if (slot == nullptr) return 0;
  set_current_request_function(function);
  current_file() = CurrentFile{record->file, record->open};
  FmReadAnswer read = slot(record_area, record_length, read_options, function == kFnReadPrevious);
  answer->result = code_as_answered(read.result);
  answer->information = read.result == kFmOk ? code_as_answered(read.information) : 0;
  answer->length = read.result == kFmOk ? read.length : 0;
  return 1;
}
