/*
 * Guards the file manager with a mutex and wraps one request and its answer in a class. An OPEN,
 * for example, takes the mutex, constructs the message over its buffer, adds parameters, sends,
 * reads the answer and releases the mutex last. Mutex failures come back as return values to be
 * mapped, while a failed message step goes through fail, which does not return. Request and answer
 * share one buffer, so parameters must be added before the send.
 */
#include "files/drivers/requests/file_manager_exchange.h"

#include "files/drivers/access/access_layer.h"

namespace recdrivers {
namespace {

constexpr uint32_t kAbandoned = 0x80;
constexpr uint32_t kTimedOut = 0x102;

// The last lock error and the number of its hexadecimal digits, for the
// extra text "THREAD=0x..." of the file it failed.
void keep_lock_error(PCB* pcb, uint32_t error) {
  AccessMethodMessageArea* area = message_area_of(pcb);
  if (area == nullptr) return;
  area->lock_error = error;
  // Starts at 1 so that an error of 0 still counts one digit. For 0x102, rest is 0x10 and then
  // 0x1, which gives 3.
  uint32_t digits = 1;
  for (uint32_t rest = error >> 4; rest != 0; rest >>= 4) ++digits;
  area->lock_error_digits = digits;
}

}  // namespace

int32_t take_file_manager(PCB* pcb, uint32_t* error) {
  *error = 0;
  if (single_threaded(pcb)) return 0;
  uint32_t status = 0;
  if (LockMuObject(pcb->thread_timeout, &status)) return 0;
  // Abandoned and timed out leave *error at 0; only -3 carries a code.
  if (status == kAbandoned) return -1;
  if (status == kTimedOut) return -2;
  *error = status;
  keep_lock_error(pcb, status);
  return -3;
}

bool release_file_manager(PCB* pcb, uint32_t* error) {
  *error = 0;
  // The same test as in take_file_manager: its answer must not change between take and release.
  if (single_threaded(pcb)) return true;
  uint32_t status = 0;
  if (UnlockMuObject(&status)) return true;
  *error = status;
  keep_lock_error(pcb, status);
  return false;
}

int32_t acb_lock_result(int32_t failure) {
  // Expects a nonzero failure: 0 would also come out as AMC_FILE_LOCK_ERROR.
  return failure == -1 ? AMC_FILE_LOCK_ABANDONED : failure == -2 ? AMC_FILE_LOCK_TIME_OUT : AMC_FILE_LOCK_ERROR;
}

int32_t rpl_lock_result(int32_t failure) {
  return failure == -1 ? AMC_RECORD_LOCK_ABANDONED
                       : failure == -2 ? AMC_RECORD_LOCK_TIME_OUT : AMC_RECORD_LOCK_ERROR;
}

FileManagerMessage::FileManagerMessage(PCB* pcb, const void* block, uint8_t* buffer, ExchangeErrors errors)
    : pcb_(pcb), block_(block), buffer_(buffer), errors_(errors) {
  InitReqMsgBuild(buffer_, VWA_MESSAGE_BYTES);
}

void FileManagerMessage::fail(uint32_t code) const {
  // The mutex goes with the run: nothing else of this process may wait for it.
  uint32_t error = 0;
  release_file_manager(pcb_, &error);
  internal_error_rcb_form(pcb_, block_, code);
}

void FileManagerMessage::number(uint8_t id, uint32_t value) {
  if (!BldNumParm(id, value)) fail(errors_.building);
}

void FileManagerMessage::numbers(std::initializer_list<NumberParameter> parameters) {
  for (const NumberParameter& parameter : parameters) number(parameter.id, parameter.value);
}

void FileManagerMessage::bytes(uint8_t id, const void* value, uint32_t length) {
  if (!BldStrParm(id, length, value)) fail(errors_.building);
}

void FileManagerMessage::deliver(void* record_area) {
  // An empty search list: a name is tried only as the layer prepared it.
  static const char kNoSearchList[4] = {};
  if (FileManager(static_cast<FmClient*>(pcb_->access_method_state), record_area, buffer_, VWA_MESSAGE_BYTES,
                  kNoSearchList) != kFmOk) {
    fail(errors_.sending);
  }
}

FmResultCode FileManagerMessage::send(void* record_area) {
  deliver(record_area);
  // Turns the scan to the answer, which lies where the request was; the Scan calls name no buffer
  // and rely on this.
  if (!InitMsgScan(buffer_, kFmResponse, VWA_MESSAGE_BYTES)) fail(errors_.building);
  FmResultCode result = 0;
  if (!ScanErrOrInfoCode(kParmResult, &result)) fail(errors_.building);
  return result;
}

FmResultCode FileManagerMessage::information() {
  FmResultCode information = 0;
  return ScanErrOrInfoCode(kParmInformation, &information) ? information : 0;
}

uint32_t FileManagerMessage::required_number(uint8_t id) {
  uint32_t number = 0;
  if (!ScanParmType(id, nullptr, nullptr, &number)) fail(errors_.building);
  return number;
}

// The bytes lie in the message buffer, so copy them before it is used again.
const uint8_t* FileManagerMessage::required_bytes(uint8_t id, uint32_t* length) {
  uint8_t* value = nullptr;
  if (!ScanParmType(id, length, &value, nullptr)) fail(errors_.building);
  return value;
}

}  // namespace recdrivers
