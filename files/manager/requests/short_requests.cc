// READ, WRITE, REWRITE and DELETE without a message: a scan, a run of
// random reads or changes or a report's lines send one request per record,
// and the message frame
// (building the request, indexing it, finding the client and the file,
// building the answer and scanning it) cost about as much as the read or
// write itself. The short entries take the request's values as arguments,
// check what FileManager checks, run the organization's short slot and hand
// its answer back in a structure. Whatever would make the request behave
// otherwise than through FileManager (its operation log, an older client's
// form of the answer) declines it, and the caller sends the message as
// before.
#include "files/manager/requests/clients.h"
#include "files/manager/requests/dispatch.h"
#include "files/manager/requests/message_internal.h"
#include "files/manager/requests/open_files.h"
#include "files/manager/requests/shared_files.h"

using namespace filekeeper;

namespace {

// The open file a short request may serve; null when the request must go as
// a message.
OpenFileRecord* short_request_file(FmClient* client, uint32_t file_id, const void* answer) {
  if (answer == nullptr) return nullptr;
  if (!client_is_valid(client) || (client->flags & kClientRegistered) == 0 || client->level < kFmCurrentClientLevel) {
    return nullptr;
  }
  OpenFileRecord* record = find_open_record(file_id);
  if (record == nullptr || record->file == nullptr || record->file->os.log_path != nullptr) return nullptr;
  return record;
}

void run_on(OpenFileRecord* record, uint8_t function) {
  set_current_request_function(function);
  current_file() = CurrentFile{record->file, record->open};
}

// The slot's answer as the scan of the message answer gives it.
int32_t answered(const FmReadAnswer& read, FmReadAnswer* answer) {
  answer->result = code_as_answered(read.result);
  answer->information = read.result == kFmOk ? code_as_answered(read.information) : 0;
  answer->length = read.result == kFmOk ? read.length : 0;
  return 1;
}

int32_t answered(const FmWriteAnswer& change, FmWriteAnswer* answer) {
  *answer = {code_as_answered(change.result), change.result == kFmOk ? code_as_answered(change.information) : 0};
  return 1;
}

}  // namespace

int32_t FileManagerReadInSequence(FmClient* client, uint32_t file_id, uint8_t function, void* record_area,
                                  uint32_t record_length, uint32_t read_options, FmReadAnswer* answer) {
  if (function != kFnReadNext && function != kFnReadPrevious) return 0;
  OpenFileRecord* record = short_request_file(client, file_id, answer);
  if (record == nullptr) return 0;
  SequenceReadSlot slot = short_read_slots(record->organization).in_sequence;
  if (slot == nullptr) return 0;
  run_on(record, function);
  return answered(slot(record_area, record_length, read_options, function == kFnReadPrevious), answer);
}

int32_t FileManagerReadByKey(FmClient* client, uint32_t file_id, void* record_area, uint32_t record_length,
                             uint32_t read_options, const uint8_t* key_description, uint32_t key_description_length,
                             FmReadAnswer* answer) {
  if (key_description == nullptr) return 0;
  OpenFileRecord* record = short_request_file(client, file_id, answer);
  if (record == nullptr) return 0;
  KeyReadSlot slot = short_read_slots(record->organization).by_key;
  if (slot == nullptr) return 0;
  run_on(record, kFnReadRandom);
  return answered(slot(record_area, record_length, read_options, {key_description, key_description_length}), answer);
}

int32_t FileManagerWriteInSequence(FmClient* client, uint32_t file_id, void* record_area, uint32_t record_length,
                                   uint32_t advancing, FmWriteAnswer* answer) {
  OpenFileRecord* record = short_request_file(client, file_id, answer);
  if (record == nullptr) return 0;
  ShortWriteSlot slot = short_write_slot(record->organization);
  if (slot == nullptr) return 0;
  run_on(record, kFnWriteSequential);
  FmResultCode result = slot(record_area, record_length, advancing);
  *answer = {code_as_answered(result), 0};
  return 1;
}

int32_t FileManagerWriteByKey(FmClient* client, uint32_t file_id, void* record_area, uint32_t record_length,
                              FmWriteAnswer* answer) {
  OpenFileRecord* record = short_request_file(client, file_id, answer);
  if (record == nullptr) return 0;
  KeyWriteSlot slot = short_key_write_slot(record->organization);
  if (slot == nullptr) return 0;
  run_on(record, kFnWriteRandom);
  return answered(slot(record_area, record_length), answer);
}

int32_t FileManagerRewrite(FmClient* client, uint32_t file_id, uint8_t function, void* record_area,
                           uint32_t record_length, uint32_t rewrite_options, FmWriteAnswer* answer) {
  if (function != kFnRewriteRandom && function != kFnRewriteSequential) return 0;
  OpenFileRecord* record = short_request_file(client, file_id, answer);
  if (record == nullptr) return 0;
  RewriteSlot slot = short_change_slots(record->organization).rewrite;
  if (slot == nullptr) return 0;
  run_on(record, function);
  return answered(slot(record_area, record_length, rewrite_options, function == kFnRewriteSequential), answer);
}

int32_t FileManagerDelete(FmClient* client, uint32_t file_id, uint8_t function, void* record_area,
                          uint32_t delete_options, FmResultCode* result) {
  if (function != kFnDeleteRandom && function != kFnDeleteSequential) return 0;
  OpenFileRecord* record = short_request_file(client, file_id, result);
  if (record == nullptr) return 0;
  DeleteSlot slot = short_change_slots(record->organization).remove;
  if (slot == nullptr) return 0;
  run_on(record, function);
  *result = code_as_answered(slot(record_area, delete_options, function == kFnDeleteSequential));
  return 1;
}
