#include "files/drivers/cfileapi/request_writer.h"

#include <cstring>

namespace cfileapi {
namespace {

constexpr uint32_t kHeaderBytes = 4;

uint8_t* buffer() { return session().message; }

}  // namespace

RequestWriter::RequestWriter(uint8_t function) : at_(kHeaderBytes) {
  buffer()[0] = kFmRequest;
  buffer()[1] = 0xFF;
  number(kParmFunction, function);
}

uint8_t* RequestWriter::open(uint8_t id, uint32_t length) {
  uint8_t* b = buffer();
  b[at_++] = id;
  if (length <= 254) {
    b[at_++] = static_cast<uint8_t>(length);
  } else {
    b[at_++] = 0xFF;
    b[at_++] = static_cast<uint8_t>(length);
    b[at_++] = static_cast<uint8_t>(length >> 8);
  }
  uint8_t* value = b + at_;
  at_ += length;
  return value;
}

void RequestWriter::fixed(uint8_t id, uint32_t value, uint32_t width) {
  uint8_t* out = open(id, width);
  for (uint32_t i = 0; i < width; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

void RequestWriter::number(uint8_t id, uint32_t value) {
  fixed(id, value, value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : 4);
}

void RequestWriter::bytes(uint8_t id, uint32_t length, const void* value) {
  uint8_t* out = open(id, length);
  if (length != 0) std::memcpy(out, value, length);
}

RequestWriter RequestWriter::for_file(uint8_t function, const CfaFileBlock* block) {
  RequestWriter writer(function);
  writer.fixed(kParmOrganization, fm_organization(block->organization), 1);
  writer.fixed(kParmFileId, static_cast<uint32_t>(block->file_id), 4);
  return writer;
}

void RequestWriter::finish() {
  uint32_t length = at_ - kHeaderBytes;
  buffer()[2] = static_cast<uint8_t>(length);
  buffer()[3] = static_cast<uint8_t>(length >> 8);
}

uint8_t fm_organization(uint8_t organization) {
  switch (organization) {
    case kRelative:
      return kOrgRelative;
    case kRecordSequential:
    case kLineSequential:
      return kOrgSequential;
    case kIndexed:
      return kOrgIndexed;
    default:
      return kOrgPositional;
  }
}

bool exchange(const void* record_area, const Places& places, FmResultCode& result) {
  // The file manager is given a pointer to a zero byte as its search list,
  // and as the record area where no record travels.
  static const char kZero[1] = {0};
  void* area = const_cast<void*>(record_area != nullptr ? record_area : kZero);
  if (FileManager(session().client, area, buffer(), kMessageBytes, kZero) != kFmOk) {
    fail_at(places.call_failed);
    return false;
  }
  if (!InitMsgScan(buffer(), kFmResponse, kMessageBytes)) {
    fail_at(places.unreadable);
    return false;
  }
  if (!ScanErrOrInfoCode(kParmResult, &result)) {
    fail_at(places.code_missing);
    return false;
  }
  set_detail(kDetailResult, result);
  return true;
}

FmResultCode information_code() {
  FmResultCode code = 0;
  if (!ScanErrOrInfoCode(kParmInformation, &code)) return 0;
  set_detail(kDetailInformation, code);
  return code;
}

bool answer_number(uint8_t id, uint32_t& value) { return ScanParmType(id, nullptr, nullptr, &value); }

}  // namespace cfileapi
