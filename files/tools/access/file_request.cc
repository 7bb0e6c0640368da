#include "files/tools/access/file_request.h"

#include <algorithm>

namespace filetools {
namespace {

constexpr uint32_t kAbandonedMutex = 0x80;
// The file manager's search list, and the record area of a request that
// carries no record: a zero byte.
char zero_byte[1] = {0};
// The holds of this thread that own the file manager's mutex.
thread_local uint32_t holds = 0;

}  // namespace

uint32_t internal_failure(FileOperation operation, FailedStep step) {
  return 0x80000000u | uint32_t{static_cast<uint8_t>(operation)} << 8 | step;
}

FileManagerHold::FileManagerHold() {
  uint32_t error = 0;
  took_ = holds == 0;
  owned_ = !took_ || LockMuObject(-1, &error) || error == kAbandonedMutex;
  if (owned_) ++holds;
}

FileManagerHold::~FileManagerHold() {
  if (!owned_) return;
  --holds;
  if (took_) UnlockMuObject(nullptr);
}

FileRequest::FileRequest(UtilityContext* context, uint8_t function) : context_(context) {
  built_ = hold_.owned() && context->messageBuffer != nullptr;
  if (!built_) return;
  InitReqMsgBuild(context->messageBuffer, kFmMessageSize);
  number(kParmFunction, function);
}

void FileRequest::number(uint8_t id, uint32_t value) { built_ = built_ && BldNumParm(id, value); }

void FileRequest::bytes(uint8_t id, uint32_t length, const void* value) {
  built_ = built_ && BldStrParm(id, length, value);
}

void FileRequest::name_file(const UtilityFileBlock* file, bool open_style) {
  number(kParmOrganization, request_organization(file, open_style));
  bytes(kParmFileId, std::min<uint32_t>(file->fileIdLength, sizeof file->fileId), file->fileId);
}

bool FileRequest::send(void* record_area, FmResultCode& result, FailedStep& step) {
  if (!built_) {
    step = kStepBuild;
    return false;
  }
  if (FileManager(context_->client, record_area != nullptr ? record_area : zero_byte, context_->messageBuffer,
                  kFmMessageSize, zero_byte) != kFmOk) {
    step = kStepCall;
    return false;
  }
  if (!InitMsgScan(context_->messageBuffer, kFmResponse, kFmMessageSize) || !ScanErrOrInfoCode(kParmResult, &result)) {
    step = kStepAnswer;
    return false;
  }
  return true;
}

bool FileRequest::answer_number(uint8_t id, uint32_t& value) { return ScanParmType(id, nullptr, nullptr, &value); }

bool FileRequest::answer_bytes(uint8_t id, uint32_t& length, uint8_t*& value) {
  return ScanParmType(id, &length, &value, nullptr);
}

bool FileRequest::information_code(FmResultCode& code) { return ScanErrOrInfoCode(kParmInformation, &code); }

bool short_request_id(const UtilityFileBlock* file, uint32_t& id) {
  if (file->fileIdLength != 4) return false;
  id = 0;
  for (int i = 3; i >= 0; --i) id = id << 8 | file->fileId[i];
  return true;
}

uint8_t request_organization(const UtilityFileBlock* file, bool for_open) {
  if (file->organization == kFileRelative) return kOrgRelative;
  if (file->organization == kFileIndexed || !for_open) return kOrgIndexed;
  return kOrgSequential;
}

int32_t settle_result(UtilityContext* context, UtilityFileBlock* file, FmResultCode result, int32_t selector,
                      FileOperation operation, FailedStep unmapped) {
  if (result == kFmOk) return 0;
  if (FU0FLERR(context, file, result, selector) != 0) file->errorNumber = internal_failure(operation, unmapped);
  return -1;
}

}  // namespace filetools
