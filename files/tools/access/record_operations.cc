// The record operations of an open file block: READ, WRITE, REWRITE,
// DELETE and START, each one request to the file manager. Keyed requests
// of an indexed file name their key by a key description (parameter 32):
// the key number, then offset (two bytes, low first) and length of each of
// its parts.
#include <algorithm>

#include "files/tools/access/file_request.h"

namespace filetools {
namespace {

constexpr uint32_t kReadOptions = 0x82;
constexpr uint32_t kDeleteOptions = 2;
constexpr uint32_t kRewriteOptions = 2;
constexpr uint32_t kRecordCut = 258;
constexpr uint32_t kRecordMissing = 257;

bool sequential_access(const UtilityFileBlock* file) {
  uint8_t access = file->accessMode & 0xF0;
  return access == kAccessForward || access == kAccessBackward;
}

uint32_t part_count(const UtilityFileBlock* file) { return std::min<uint32_t>(file->keyPartCount, kMaxKeyParts); }

// A key description in memory of the registry, sized for every part of
// the file and one key number.
class KeyDescription {
 public:
  KeyDescription(UtilityContext* context, const UtilityFileBlock* file, uint8_t key)
      : context_(context), file_(file), capacity_(part_count(file) * 3 + 1) {
    void* memory = nullptr;
    if (FU0MEMO(context, 2, capacity_, &memory) != 0) return;
    bytes_ = static_cast<uint8_t*>(memory);
    bytes_[length_++] = key;
  }
  ~KeyDescription() { release(); }
  bool had() const { return bytes_ != nullptr; }
  void add(uint32_t part) {
    const UtilityKeyPart& p = file_->keyParts[part];
    bytes_[length_++] = p.offsetLow;
    bytes_[length_++] = p.offsetHigh;
    bytes_[length_++] = p.length;
  }
  void send_with(FileRequest& request) const { request.bytes(kParmKeyOfReference, length_, bytes_); }
  bool release() {
    if (bytes_ == nullptr) return true;
    void* memory = bytes_;
    bytes_ = nullptr;
    return FU0MEMO(context_, 3, 0, &memory) == 0;
  }

 private:
  UtilityContext* context_;
  const UtilityFileBlock* file_;
  uint32_t capacity_;
  uint8_t* bytes_ = nullptr;
  uint32_t length_ = 0;
};

// The key of reference for a READ: its parts in order.
void reference_key(const UtilityFileBlock* file, KeyDescription& key) {
  for (uint32_t i = 0; i < part_count(file); ++i) {
    if (file->partKeyNumber[i] > file->keyOfReference) break;
    if (file->partKeyNumber[i] == file->keyOfReference) key.add(i);
  }
}

// The prime key: the parts up to the first of key 1.
void prime_key(const UtilityFileBlock* file, KeyDescription& key) {
  for (uint32_t i = 0; i < part_count(file); ++i) {
    key.add(i);
    if (i + 1 == part_count(file) || file->partKeyNumber[i + 1] != 0) break;
  }
}

// The key of reference for a START: its parts until one that does not
// continue the key, or until the partial key length is reached.
void start_key(const UtilityFileBlock* file, KeyDescription& key) {
  uint32_t i = 0;
  while (i < part_count(file) && file->partKeyNumber[i] != file->keyOfReference) ++i;
  uint32_t sum = 0;
  for (; i < part_count(file); ++i) {
    key.add(i);
    sum += file->keyParts[i].length;
    if (!(file->keyParts[i].flags & kPartContinues)) break;
    if (file->startKeyLength != 0 && sum >= file->startKeyLength) break;
  }
}

uint8_t start_relation(const UtilityFileBlock* file) {
  switch (file->startCondition) {
    case kStartEqual: return 0x20;
    case kStartNotGreater: return file->organization == kFileIndexed ? 0x64 : 0x60;
    case kStartNotLess: return 0x30;
    case kStartLast: return 0x70;
    default: return 0x00;
  }
}

int32_t fail(UtilityFileBlock* file, FileOperation operation, FailedStep step) {
  file->errorNumber = internal_failure(operation, step);
  return -1;
}

// Sends a record request and maps its result; 0 when it succeeded.
int32_t exchange(UtilityContext* context, UtilityFileBlock* file, FileRequest& request, FileOperation operation,
                 FailedStep unmapped) {
  FmResultCode result = 0;
  FailedStep step{};
  if (!request.send(file->recordArea, result, step)) return fail(file, operation, step);
  return settle_result(context, file, result, 1, operation, unmapped);
}

// A relative file's record number from the answer.
int32_t take_record_number(UtilityFileBlock* file, FileRequest& request, FileOperation operation) {
  if (!request.answer_number(kParmRecordNumber, file->relativeRecordNumber)) {
    return fail(file, operation, kStepAnswer);
  }
  return 0;
}

// Runs `build` to add a key description (when `keyed`) and the request's
// exchange; the description is released afterwards.
template <typename AddParts>
int32_t exchange_with_key(UtilityContext* context, UtilityFileBlock* file, FileRequest& request,
                          FileOperation operation, uint8_t key_number, AddParts&& add_parts) {
  KeyDescription key(context, file, key_number);
  if (!key.had()) return fail(file, operation, kStepKeyMemory);
  add_parts(file, key);
  key.send_with(request);
  int32_t outcome = exchange(context, file, request, operation, kStepUnmapped);
  if (!key.release()) return fail(file, operation, kStepKeyRelease);
  return outcome;
}

// The information of a READ's answer: a record missing or cut is the
// block's error (-1); 0 otherwise.
int32_t read_information(UtilityFileBlock* file, FmResultCode information) {
  auto category = static_cast<uint8_t>(information);
  auto detail = static_cast<uint8_t>(information >> 8);
  if (category == 0x99) {
    file->errorNumber = kRecordMissing;
    return -1;
  }
  if ((category == 4 || category == 0x97) && detail == 6) {
    file->errorNumber = kRecordCut;
    file->recordLength = file->maxRecordLength;
    return -1;
  }
  return 0;
}

// READ next or previous, and WRITE by key, by the file manager's short
// requests, which build no message: a load or unload sends one request per
// record, and the message (building it, finding the file, answering and
// scanning the answer) cost about as much as reading a record. False when
// the file manager leaves the request to the message (the organization has
// no short path, the file keeps an operation log): nothing was done then.
bool read_in_sequence_short(UtilityContext* context, const UtilityFileBlock* file, uint8_t function,
                            FmReadAnswer& answer) {
  uint32_t id = 0;
  if (!short_request_id(file, id)) return false;
  FileManagerHold hold;
  return hold.owned() && FileManagerReadInSequence(context->client, id, function, file->recordArea,
                                                   file->maxRecordLength, kReadOptions, &answer) != 0;
}

bool write_by_key_short(UtilityContext* context, const UtilityFileBlock* file, FmWriteAnswer& answer) {
  uint32_t id = 0;
  if (!short_request_id(file, id)) return false;
  FileManagerHold hold;
  return hold.owned() && FileManagerWriteByKey(context->client, id, file->recordArea, file->recordLength, &answer) != 0;
}

}  // namespace
}  // namespace filetools

using namespace filetools;

int32_t FU0FLRED(UtilityContext* context, UtilityFileBlock* file) {
  uint8_t access = file->accessMode & 0xF0;
  uint8_t function = access == kAccessForward    ? kFnReadNext
                     : access == kAccessBackward ? kFnReadPrevious
                                                 : kFnReadRandom;
  bool keyed = function == kFnReadRandom;
  FmReadAnswer answer{};
  if (!keyed && file->organization != kFileRelative && read_in_sequence_short(context, file, function, answer)) {
    if (settle_result(context, file, answer.result, 1, FileOperation::kRead, kStepUnmapped) != 0) return -1;
    if (read_information(file, answer.information) != 0) return -1;
    file->recordLength = answer.length;
    return 0;
  }
  FileRequest request(context, function);
  request.name_file(file, true);
  request.number(kParmReadOptions, kReadOptions);
  request.number(kParmRecordLength, file->maxRecordLength);
  int32_t outcome = 0;
  if (keyed && file->organization == kFileIndexed) {
    outcome = exchange_with_key(context, file, request, FileOperation::kRead, file->keyOfReference, reference_key);
  } else {
    if (keyed && file->organization == kFileRelative) request.number(kParmRecordNumber, file->relativeRecordNumber);
    outcome = exchange(context, file, request, FileOperation::kRead, kStepUnmapped);
  }
  if (outcome != 0) return -1;
  FmResultCode information = 0;
  request.information_code(information);
  if (read_information(file, information) != 0) return -1;
  if (!request.answer_number(kParmRecordLength, file->recordLength))
    return fail(file, FileOperation::kRead, kStepAnswer);
  if (file->organization == kFileRelative && !keyed) return take_record_number(file, request, FileOperation::kRead);
  return 0;
}

int32_t FU0FLWTE(UtilityContext* context, UtilityFileBlock* file) {
  bool sequential = sequential_access(file);
  FmWriteAnswer answer{};
  if (!sequential && file->organization == kFileIndexed && write_by_key_short(context, file, answer)) {
    return settle_result(context, file, answer.result, 1, FileOperation::kWrite, kStepKeyMemory);
  }
  FileRequest request(context, sequential ? kFnWriteSequential : kFnWriteRandom);
  request.name_file(file, true);
  request.number(kParmRecordLength, file->recordLength);
  if (!sequential && file->organization == kFileRelative) request.number(kParmRecordNumber, file->relativeRecordNumber);
  if (exchange(context, file, request, FileOperation::kWrite, kStepKeyMemory) != 0) return -1;
  if (sequential && file->organization == kFileRelative)
    return take_record_number(file, request, FileOperation::kWrite);
  return 0;
}

int32_t FU0FLRWT(UtilityContext* context, UtilityFileBlock* file) {
  bool sequential = sequential_access(file);
  FileRequest request(context, sequential ? kFnRewriteSequential : kFnRewriteRandom);
  request.name_file(file, true);
  request.number(kParmRewriteOptions, kRewriteOptions);
  request.number(kParmRecordLength, file->recordLength);
  if (!sequential && file->organization == kFileRelative) request.number(kParmRecordNumber, file->relativeRecordNumber);
  return exchange(context, file, request, FileOperation::kRewrite, kStepKeyMemory);
}

int32_t FU0FLDEL(UtilityContext* context, UtilityFileBlock* file) {
  bool keyed = (file->accessMode & 0xF0) == kAccessKeyed;
  FileRequest request(context, keyed ? kFnDeleteRandom : kFnDeleteSequential);
  request.name_file(file, false);
  request.number(kParmDeleteOptions, kDeleteOptions);
  if (keyed && file->organization == kFileRelative) request.number(kParmRecordNumber, file->relativeRecordNumber);
  if (keyed && file->organization == kFileIndexed) {
    return exchange_with_key(context, file, request, FileOperation::kDelete, 0, prime_key);
  }
  return exchange(context, file, request, FileOperation::kDelete, kStepUnmapped);
}

int32_t FU0FLSTR(UtilityContext* context, UtilityFileBlock* file) {
  FileRequest request(context, kFnStart);
  request.name_file(file, false);
  request.number(kParmStartRelation, start_relation(file));
  if (file->organization == kFileIndexed) {
    return exchange_with_key(context, file, request, FileOperation::kStart, file->keyOfReference, start_key);
  }
  if (file->organization == kFileRelative) request.number(kParmRecordNumber, file->relativeRecordNumber);
  if (exchange(context, file, request, FileOperation::kStart, kStepUnmapped) != 0) return -1;
  if (file->organization == kFileRelative) return take_record_number(file, request, FileOperation::kStart);
  return 0;
}
