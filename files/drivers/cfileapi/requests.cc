// One request per file operation: built in the session's message buffer,
// sent to the file manager and its answer turned into the outcome and the
// block's positions. Dummy files never reach the file manager.
#include <cstring>

#include "files/drivers/cfileapi/cfa_state.h"
#include "files/drivers/cfileapi/request_writer.h"

namespace cfileapi {
namespace {

constexpr Places kOpenPlaces = {32, 34, 35};
constexpr uint8_t kPlaceNoFileId = 36;
constexpr uint8_t kPlaceOpenNoNumber = 37;
constexpr Places kClosePlaces = {48, 50, 51};
constexpr Places kReadPlaces = {64, 66, 67};
constexpr uint8_t kPlaceReadNoLength = 68;
constexpr uint8_t kPlaceReadNoNumber = 69;
constexpr Places kWritePlaces = {80, 82, 83};
constexpr uint8_t kPlaceWriteNoNumber = 84;
constexpr Places kRewritePlaces = {96, 98, 99};
constexpr Places kDeletePlaces = {112, 114, 115};
constexpr Places kStartPlaces = {128, 130, 131};
constexpr uint8_t kPlaceStartNoNumber = 132;
constexpr Places kReleasePlaces = {144, 146, 147};

constexpr uint8_t kInfoCreated = 0x05;
constexpr uint8_t kInfoLocked = 0x99;
constexpr uint8_t kInfoShortRecord = 0x04;
constexpr uint8_t kInfoRecordCut = 0x97;
constexpr uint8_t kInfoDuplicate = 0x02;

// Open attributes (parameter 22) of the block's modes.
uint32_t open_attributes(const CfaFileBlock* block) {
  bool optional = block->optional == 2;
  bool keyed = block->organization == kRelative || block->organization == kIndexed;
  uint32_t a = 0;
  switch (block->open_mode) {
    case kOutput:
      a = 0x12000;
      break;
    case kInputOutput:
      a = 0x1800 | (optional ? 0 : 0x100) | (keyed ? 0x2400 : 0);
      break;
    case kExtend:
      a = 0x2020 | (optional ? 0 : 0x100);
      break;
    default:
      a = 0x900;
      break;
  }
  switch (block->access_mode) {
    case kRandom:
      a |= 0x8000;
      break;
    case kDynamic:
      a |= 0xC000;
      break;
    default:
      a |= 0x4000;
      break;
  }
  if (block->lock_mode == kLockExclusive || block->open_mode == kOutput) a |= 0x80;
  if (block->record_format == kVariable || block->organization == kLineSequential) a |= 0x400000;
  if (block->organization == kLineSequential) a |= 0x100000;
  if (block->attribute_flags == kAttributeOption) a |= 0x6;
  return a | 0x80000;
}

// Parameter 53: the byte-order-mark kind of a line sequential text file.
uint8_t line_code_set(uint8_t code_set) {
  switch (code_set) {
    case 2:
      return 6;
    case 4:
    case 20:
      return 4;
    case 12:
      return 0x84;
    default:
      return 0;
  }
}

uint8_t read_flags(const CfaFileBlock* block, int lock_option) {
  uint8_t flags = 0x80;
  if (block->open_mode != kInput) {
    if (block->lock_mode == kLockAutomatic)
      flags = lock_option == 2 ? 0x80 : 0;
    else if (block->lock_mode == kLockManual)
      flags = lock_option == 1 ? 0x08 : 0x80;
  }
  return flags | 0x02;
}

// The key of reference's description (parameter 32): the key index and the
// part records of the key, the part where a partial length ends cut to
// what is left of it.
struct KeyReference {
  uint8_t bytes[1 + 3 * kMostParts];
  uint32_t length;
};

void key_reference(const CfaFileBlock* block, int key_index, uint32_t length, KeyReference& reference) {
  const KeyTableEntry& key = key_of(block, key_index);
  uint32_t parts = key.parts;
  uint8_t cut_length = 0;
  if (length > 0 && length < key.length) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < key.parts; ++i) {
      uint32_t before = sum;
      sum += block->part_records[key.first_part + i][2];
      if (sum >= length) {
        parts = i + 1;
        cut_length = static_cast<uint8_t>(length - before);
        break;
      }
    }
  }
  reference.length = 1 + 3 * parts;
  reference.bytes[0] = static_cast<uint8_t>(key_index);
  std::memcpy(reference.bytes + 1, block->part_records[key.first_part], 3 * parts);
  if (cut_length != 0) reference.bytes[3 * parts] = cut_length;
}

void write_key(RequestWriter& request, const CfaFileBlock* block, int key_index, uint32_t length) {
  KeyReference reference;
  key_reference(block, key_index, length, reference);
  request.bytes(kParmKeyOfReference, reference.length, reference.bytes);
}

bool is_relative(const CfaFileBlock* block) { return block->organization == kRelative; }
bool is_indexed(const CfaFileBlock* block) { return block->organization == kIndexed; }

// The relative record number of the answer into the current record number;
// a missing one fails at `place`.
bool take_record_number(CfaFileBlock* block, uint8_t place) {
  uint32_t number = 0;
  if (!answer_number(kParmRecordNumber, number)) {
    fail_at(place);
    return false;
  }
  block->current_record = number;
  return true;
}

// -1 unless the result code is 0 (a non-zero code is mapped as a record
// operation's).
int32_t record_result(CfaFileBlock* block, FmResultCode result) {
  if (result == kFmOk) return 0;
  cfa_map_result(block, kMapRecord, result);
  return -1;
}

// Sends the finished request; -1 unless the file manager answered with
// result code 0.
int32_t send_record_request(CfaFileBlock* block, const void* record, const Places& places) {
  FmResultCode result = 0;
  if (!exchange(record, places, result)) return -1;
  return record_result(block, result);
}

// READ next, previous or by key of an indexed file by the file manager's
// short entries, without a message: a scan or a run of random reads sends
// one READ per record, and building and scanning the message cost about as
// much as finding the record. The answer's codes go into the status block
// as the message's would. False where the file manager leaves the READ to
// the message (a logged file).
bool read_without_message(const CfaFileBlock* block, void* record, uint8_t function, uint8_t flags,
                          const KeyReference& key, FmReadAnswer& answer) {
  if (!is_indexed(block)) return false;
  FmClient* client = session().client;
  uint32_t file_id = static_cast<uint32_t>(block->file_id);
  bool taken = function == kFnReadRandom
                   ? FileManagerReadByKey(client, file_id, record, block->record_length, flags, key.bytes, key.length,
                                          &answer)
                   : FileManagerReadInSequence(client, file_id, function, record, block->record_length, flags, &answer);
  if (!taken) return false;
  set_detail(kDetailResult, answer.result);
  if (answer.result == kFmOk && answer.information != 0) set_detail(kDetailInformation, answer.information);
  return true;
}

// REWRITE and DELETE of an indexed file by the file manager's short
// entries, without a message, for the same reason; the answer's codes go
// into the status block as the message's would. False where the file
// manager leaves the change to the message (and for a REWRITE without a
// record, which goes as the message always did).
bool rewrite_without_message(const CfaFileBlock* block, const void* record, uint8_t function, uint32_t length,
                             FmWriteAnswer& answer) {
  if (!is_indexed(block) || record == nullptr) return false;
  if (!FileManagerRewrite(session().client, static_cast<uint32_t>(block->file_id), function, const_cast<void*>(record),
                          length, kFmChangeNoWait, &answer)) {
    return false;
  }
  set_detail(kDetailResult, answer.result);
  if (answer.result == kFmOk && answer.information != 0) set_detail(kDetailInformation, answer.information);
  return true;
}

bool delete_without_message(const CfaFileBlock* block, const void* record, uint8_t function, FmResultCode& result) {
  if (!is_indexed(block)) return false;
  if (!FileManagerDelete(session().client, static_cast<uint32_t>(block->file_id), function, const_cast<void*>(record),
                         kFmChangeNoWait, &result)) {
    return false;
  }
  set_detail(kDetailResult, result);
  return true;
}

// The answer of a READ, from the message or the short entry, into the
// outcome and the block's positions.
int32_t take_read_answer(CfaFileBlock* block, uint8_t function, const FmReadAnswer& answer, bool short_read) {
  LastOutcome& last = outcome();
  if (answer.result != kFmOk) {
    last.record_length = 0;
    cfa_map_result(block, kMapRecord, answer.result);
    if (last.error == COBFA_ERR_LOCKED) block->state &= static_cast<uint8_t>(~kStateNoNextPosition);
    return -1;
  }
  bool variable = block->record_format == kVariable || block->organization == kLineSequential;
  last.record_length = block->record_length;
  switch (answer.information & 0xFF) {
    case kInfoLocked:
      // A record locked elsewhere leaves the position where it was.
      if (variable) last.record_length = 0;
      block->state &= static_cast<uint8_t>(~kStateNoNextPosition);
      return refuse(COBFA_ERR_LOCKED, 99);
    case kInfoShortRecord:
    case kInfoRecordCut:
      if (((answer.information >> 8) & 0xFF) == 6) set_status(0, 4);
      break;
    case kInfoDuplicate:
      set_status(0, 2);
      break;
    default:
      break;
  }
  if (variable) {
    uint32_t length = answer.length;
    if (!short_read && !answer_number(kParmRecordLength, length)) return fail_at(kPlaceReadNoLength);
    last.record_length = length;
  }
  if (is_relative(block)) {
    if (function == kFnReadRandom)
      block->current_record = block->record_argument;
    else if (!take_record_number(block, kPlaceReadNoNumber))
      return -1;
  }
  block->state &= static_cast<uint8_t>(~(kStateNoNextPosition | kStateReadIncomplete));
  return 0;
}

}  // namespace

int32_t cfa_open_request(CfaFileBlock* block, const char* name) {
  RequestWriter request(kFnOpen);
  request.fixed(kParmOrganization, fm_organization(block->organization), 1);
  request.bytes(kParmAssignName, static_cast<uint32_t>(std::strlen(name)), name);
  request.fixed(kParmOpenFlags, open_attributes(block), 4);
  request.number(kParmMaxRecord, block->record_length);
  if (is_sequential_organization(block)) {
    request.fixed(kParmRecordForm, block->organization == kLineSequential ? 1 : 2, 1);
  }
  request.fixed(kParmModeOrCodeSet, 2, 1);
  request.fixed(kParmCollating, 2, 1);
  if (block->organization == kLineSequential && block->code_set != 1) {
    request.fixed(kParmLineCodeSet, line_code_set(block->code_set), 1);
  }
  if (is_indexed(block)) request.bytes(kParmKeyList, 4 * block->parts, block->open_parts);
  request.fixed(kParmDefaultBlock, is_indexed(block) ? 1024 : 8192, 2);
  if (is_indexed(block)) request.fixed(kParmGrowth, 16, 1);
  request.finish();
  FmResultCode result = 0;
  if (!exchange(nullptr, kOpenPlaces, result)) return -1;
  if (result != kFmOk) {
    if (cfa_map_result(block, kMapOpen, result) != 0) return -1;
    return outcome().error == 0 ? 0 : -1;
  }
  if ((information_code() & 0xFF) == kInfoCreated) set_status(0, 5);
  uint32_t file_id = 0;
  if (!answer_number(kParmFileId, file_id)) return fail_at(kPlaceNoFileId);
  block->file_id = static_cast<int32_t>(file_id);
  block->state |= kStateOpen;
  ++session().open_files;
  if (is_relative(block) && block->open_mode == kExtend && !take_record_number(block, kPlaceOpenNoNumber)) return -1;
  return 0;
}

int32_t cfa_close_request(CfaFileBlock* block) {
  RequestWriter request = RequestWriter::for_file(kFnClose, block);
  request.fixed(kParmCloseOptions, 0, 1);
  request.finish();
  FmResultCode result = 0;
  if (!exchange(nullptr, kClosePlaces, result)) return -1;
  uint8_t state = block->state;
  block->state = 0;
  if (result == kFmOk) {
    information_code();
    return 0;
  }
  if (cfa_map_result(block, kMapClose, result) != 0) return -1;
  // The boundary violation a WRITE already reported is not a failure of
  // the CLOSE.
  if ((state & kStateBoundaryReported) && outcome().error == COBFA_ERR_BOUNDARY) {
    set_status(0, 0);
    return 0;
  }
  return -1;
}

int32_t cfa_read_request(CfaFileBlock* block, void* record, uint8_t function, int lock_option, int key_index) {
  if (is_dummy(block)) {
    return function == kFnReadRandom ? refuse(COBFA_ERR_NOT_FOUND, 23) : refuse(COBFA_ERR_END, 10);
  }
  block->state |= kStateNoNextPosition | kStateReadIncomplete;
  bool line = block->organization == kLineSequential;
  uint8_t flags = read_flags(block, lock_option);
  bool keyed = function == kFnReadRandom && is_indexed(block);
  KeyReference key;
  key.length = 0;
  if (keyed) key_reference(block, key_index, 0, key);
  FmReadAnswer answer{};
  bool short_read = read_without_message(block, record, function, flags, key, answer);
  if (!short_read) {
    RequestWriter request = RequestWriter::for_file(function, block);
    request.fixed(kParmReadOptions, flags, 1);
    request.number(kParmRecordLength, line ? kLineBufferBytes : block->record_length);
    if (keyed) request.bytes(kParmKeyOfReference, key.length, key.bytes);
    if (function == kFnReadRandom && is_relative(block)) request.number(kParmRecordNumber, block->record_argument);
    request.finish();
    if (!exchange(record, kReadPlaces, answer.result)) return -1;
    if (answer.result == kFmOk) answer.information = information_code();
  }
  return take_read_answer(block, function, answer, short_read);
}

int32_t cfa_write_request(CfaFileBlock* block, const void* record, uint8_t function, uint32_t length) {
  if (is_dummy(block)) return 0;
  RequestWriter request = RequestWriter::for_file(function, block);
  if (function == kFnWriteRandom) request.fixed(kParmWriteOptions, 2, 1);
  request.number(kParmRecordLength, length);
  if (function == kFnWriteRandom && is_relative(block)) request.number(kParmRecordNumber, block->record_argument);
  request.finish();
  if (send_record_request(block, record, kWritePlaces) != 0) return -1;
  if ((information_code() & 0xFF) == kInfoDuplicate) set_status(0, 2);
  if (function == kFnWriteSequential && is_relative(block) && !take_record_number(block, kPlaceWriteNoNumber)) {
    return -1;
  }
  return 0;
}

int32_t cfa_rewrite_request(CfaFileBlock* block, const void* record, uint8_t function, uint32_t length) {
  if (is_dummy(block)) return refuse(COBFA_ERR_NOT_FOUND, 23);
  FmWriteAnswer answer{};
  if (rewrite_without_message(block, record, function, length, answer)) {
    if (record_result(block, answer.result) != 0) return -1;
    if ((answer.information & 0xFF) == kInfoDuplicate) set_status(0, 2);
    return 0;
  }
  RequestWriter request = RequestWriter::for_file(function, block);
  request.fixed(kParmRewriteOptions, kFmChangeNoWait, 1);
  request.number(kParmRecordLength, length);
  bool by_number = function == kFnRewriteRandom && is_relative(block);
  if (by_number) request.number(kParmRecordNumber, block->record_argument);
  request.finish();
  if (send_record_request(block, record, kRewritePlaces) != 0) return -1;
  if ((information_code() & 0xFF) == kInfoDuplicate) set_status(0, 2);
  if (by_number) block->current_record = block->record_argument;
  return 0;
}

int32_t cfa_delete_request(CfaFileBlock* block, const void* record, uint8_t function) {
  if (is_dummy(block)) return refuse(COBFA_ERR_NOT_FOUND, 23);
  FmResultCode result = 0;
  if (delete_without_message(block, record, function, result)) return record_result(block, result);
  RequestWriter request = RequestWriter::for_file(function, block);
  request.fixed(kParmDeleteOptions, kFmChangeNoWait, 1);
  bool by_number = function == kFnDeleteRandom && is_relative(block);
  if (by_number) request.number(kParmRecordNumber, block->record_argument);
  if (function == kFnDeleteRandom && is_indexed(block)) write_key(request, block, 0, 0);
  request.finish();
  if (send_record_request(block, record, kDeletePlaces) != 0) return -1;
  information_code();
  if (by_number) block->current_record = block->record_argument;
  return 0;
}

int32_t cfa_start_request(CfaFileBlock* block, const void* record, uint8_t condition, int key_index, uint32_t length) {
  if (is_dummy(block)) return 0;
  block->state |= kStateNoNextPosition;
  RequestWriter request = RequestWriter::for_file(kFnStart, block);
  request.fixed(kParmStartRelation, condition, 1);
  if (is_indexed(block)) write_key(request, block, key_index, length);
  if (is_relative(block)) request.number(kParmRecordNumber, block->record_argument);
  request.finish();
  if (send_record_request(block, record, kStartPlaces) != 0) return -1;
  information_code();
  if (is_relative(block) && !take_record_number(block, kPlaceStartNoNumber)) return -1;
  block->state &= static_cast<uint8_t>(~kStateNoNextPosition);
  return 0;
}

int32_t cfa_release_request(CfaFileBlock* block) {
  RequestWriter request = RequestWriter::for_file(kFnUnlock, block);
  request.finish();
  if (send_record_request(block, nullptr, kReleasePlaces) != 0) return -1;
  information_code();
  return 0;
}

}  // namespace cfileapi
