// FU0FLENV: the command's session with the file manager: a client, the
// message buffer, and the client's registration.
#include "files/tools/access/file_request.h"

namespace {

constexpr uint32_t kClientMode = 2;
constexpr uint32_t kClientLevel = 5;
constexpr uint32_t kClientOption = 1;
// The block pool a command's session asks for. A command reads or writes
// whole files: a load into an indexed file inserts in random key order, and
// with the file manager's default pool of 256,000 bytes nearly every insert
// finds its leaf gone and writes one out. The size counts only when the
// session is the first to register in the process, so the pool of other
// clients of the process is never changed under them. 32 MB holds the whole
// index of a load of 1,000,000 records with 10-byte keys, so its blocks are
// written once, at the end: with 16 MB the load wrote 12% more blocks.
constexpr uint32_t kSessionPoolSize = 32u << 20;

// Sends a request that names no file; true when it was answered with 0.
bool answered_ok(filetools::FileRequest& request) {
  FmResultCode result = 0;
  filetools::FailedStep step{};
  return request.send(nullptr, result, step) && result == kFmOk;
}

int32_t begin(UtilityContext* context) {
  context->client = InitFileManager();
  if (context->client == nullptr) return -1;
  void* buffer = nullptr;
  if (FU0MEMO(context, 2, kFmMessageSize, &buffer) != 0) return -1;
  context->messageBuffer = static_cast<uint8_t*>(buffer);
  filetools::FileRequest request(context, kFnRegister);
  if (SetSessionPoolSize(context->client, kSessionPoolSize) != kFmOk) return -1;
  request.number(kParmModeOrCodeSet, kClientMode);
  request.number(kParmClientLevel, kClientLevel);
  request.number(kParmClientOption, kClientOption);
  return answered_ok(request) ? 0 : -1;
}

int32_t end(UtilityContext* context) {
  {
    filetools::FileRequest request(context, kFnUnregister);
    if (!answered_ok(request)) return -1;
  }
  void* buffer = context->messageBuffer;
  FU0MEMO(context, 3, 0, &buffer);
  context->messageBuffer = nullptr;
  if (TermFileManager(context->client) != kFmOk) return -1;
  context->client = nullptr;
  return 0;
}

}  // namespace

int32_t FU0FLENV(UtilityContext* context, int32_t flag) {
  if (context == nullptr) return -1;
  if (flag == 0) return begin(context);
  if (flag == 1) return end(context);
  return -1;
}
