// READ, WRITE, REWRITE, DELETE and START of a file the file manager serves.
// Each entry first lets the run-time pump window messages, answers a dummy
// file itself, and otherwise sends one request built in the process message
// area and reads its answer while it holds the file manager's mutex. An
// indexed file's READ, WRITE by key, REWRITE and DELETE and a text file's
// sequential WRITE first try the file manager's short paths, which take the
// request's values as arguments.

#include "files/drivers/requests/record_requests.h"

#include <sys/single_threaded.h>

#include <algorithm>
#include <cstring>

#include "files/drivers/access/access_layer.h"
#include "files/drivers/names/direct_files.h"
#include "files/drivers/names/text_buffer.h"
#include "files/drivers/requests/file_manager_exchange.h"

namespace recdrivers {
namespace {

constexpr ExchangeErrors kReadErrors{0x83, 0x84};
constexpr ExchangeErrors kWriteErrors{0x85, 0x86};
constexpr ExchangeErrors kRewriteErrors{0x87, 0x88};
constexpr ExchangeErrors kStartErrors{0x89, 0x8A};
constexpr ExchangeErrors kDeleteErrors{0x8B, 0x8C};
constexpr uint32_t kUnknownAdvancing = 0xC1;
constexpr uint32_t kLengthPlaceholder = 0x7FFFFFFF;

constexpr uint32_t kOpt2LockRead = 0x40000;
constexpr uint32_t kOpt2LockKeep = 0x80000;
constexpr uint32_t kOpt2StartFirstOrLast = 0x800000;
constexpr uint32_t kOpt2StartGreater = 0x8000000;
constexpr uint32_t kOpt2StartLess = 0x2000000;
constexpr uint32_t kOpt2StartNotGreater = 0x4000000;

PCB* pcb_of(void* first) {
  if (std::memcmp(first, "PCB", 4) == 0) return static_cast<PCB*>(first);
  return static_cast<RCB*>(first)->pcb;
}

uint8_t type_of(const RPL* rpl) { return rpl->acb->served_type; }
bool is_rrds(const RPL* rpl) { return type_of(rpl) == ACB_TYPE_RRDS; }
bool is_ksds(const RPL* rpl) { return type_of(rpl) == ACB_TYPE_KSDS; }
bool sequential(const RPL* rpl) { return (rpl->options_1 & RPL_OPT1_SEQUENTIAL) != 0; }
bool line_mode(const RPL* rpl) { return (rpl->acb->options_2 & ACB_OPT2_LINE_TEXT) != 0; }

// The organization by the first letter of the ACB's kind name: R relative,
// K indexed, E sequential where the request knows sequential files.
uint32_t organization_by_letter(const RPL* rpl, uint32_t otherwise, bool sequential_letter = true) {
  switch (rpl->acb->kind_name[0]) {
    case 'E': return sequential_letter ? static_cast<uint32_t>(kOrgSequential) : otherwise;
    case 'K': return kOrgIndexed;
    case 'R': return kOrgRelative;
    default: return otherwise;
  }
}

void file_id(FileManagerMessage& message, const RPL* rpl) {
  const AcbControlArea& area = rpl->acb->control_area;
  message.bytes(kParmFileId, area.file_id_copy, area.file_id_length);
}

void key_list(FileManagerMessage& message, const RPL* rpl, uint32_t length) {
  message.bytes(kParmKeyOfReference, rpl->key_list, length);
}

uint32_t read_options(const RPL* rpl) {
  const ACB* acb = rpl->acb;
  uint32_t options = 0x02;
  if (!(acb->options_1 & ACB_DIRECTION_OUTPUT) || (acb->exclusive & ACB_EXCLUSIVE)) return options | 0x80;
  switch (acb->options_2 & ACB_OPT2_LOCK_MASK) {
    case ACB_OPT2_LOCK_MODE_1: return options | ((rpl->options_2 & kOpt2LockRead) ? 0x80 : 0);
    case ACB_OPT2_LOCK_MODE_3: return options | ((rpl->options_2 & kOpt2LockKeep) ? 0x08 : 0x80);
    default: return options;
  }
}

// The body of a record request under the mutex: its outcome, or -1 with the
// mutex's failure in the RPL.
//
// A process that has never started a second thread has no thread to
// serialize with: the mutex is process-private, so no one else can hold it,
// time out on it or leave it abandoned, and a take would cost a third of a
// report line's WRITE. Its record requests run without it, as the C file
// API's calls do. The C library's flag turns false at the first thread the
// process starts and stays false, in forked children too; a request decides
// once, so a thread started during its body does not make it release a
// mutex it never took.
template <typename Body>
int32_t under_file_manager(PCB* pcb, RPL* rpl, Body body) {
  if (__libc_single_threaded) return body();
  uint32_t error = 0;
  if (int32_t failure = take_file_manager(pcb, &error); failure != 0) {
    rpl->failure_detail = error;
    rpl->result = rpl_lock_result(failure);
    return -1;
  }
  int32_t outcome = body();
  if (!release_file_manager(pcb, &error)) {
    rpl->failure_detail = error;
    rpl->result = AMC_RECORD_LOCK_ERROR;
    return -1;
  }
  return outcome;
}

// One record request message, the mutex held: 0, or -1 with the result in
// the RPL.
template <typename Build, typename Answer>
int32_t send_message(PCB* pcb, RPL* rpl, ExchangeErrors errors, void* record_area, Build build, Answer answer) {
  FileManagerMessage message(pcb, rpl, message_area_of(pcb)->message, errors);
  build(message);
  FmResultCode result = message.send(record_area);
  return answer(message, result);
}

// The same under the mutex.
template <typename Build, typename Answer>
int32_t exchange(PCB* pcb, RPL* rpl, ExchangeErrors errors, void* record_area, Build build, Answer answer) {
  return under_file_manager(pcb, rpl, [&] { return send_message(pcb, rpl, errors, record_area, build, answer); });
}

int32_t failed_with(RPL* rpl, FmResultCode result) {
  if (result == kFmOk) return 0;
  rpl->result = static_cast<int32_t>(result);
  return -1;
}

// What the information code of a READ's answer does: the READ goes on to
// its record (with the status it gives in the RPL), ends with it, or is of a
// kind no READ answers.
enum class ReadInformation { kRecord, kEnd, kUnknown };

ReadInformation take_read_information(RPL* rpl, FmResultCode information) {
  const VWA* vwa = work_area_of(rpl->control_area.rcb);
  uint8_t kind = information & 0xFF;
  if (information == 0 || kind == 0x04 || kind == 0x97) {
    bool status_04 = information == 0x0697 && !(vwa != nullptr && (vwa->status_flags & VWA_NO_STATUS_04));
    rpl->result = status_04 ? 0x0697 : 0;
    return ReadInformation::kRecord;
  }
  if (kind != 0x02 && kind != 0x99) return ReadInformation::kUnknown;
  rpl->result = static_cast<int32_t>(information);
  return kind == 0x02 ? ReadInformation::kRecord : ReadInformation::kEnd;
}

// READ of an indexed file by the file manager's short path, without a
// message: by key, or next or previous; -2 when the file manager leaves it
// to the message. A key list longer than any key's description goes as a
// message, whose answer to it is the one to give.
constexpr int32_t kSentAsMessage = -2;
constexpr uint32_t kLongestKeyList = 1 + 3 * 255;

// The file id of the file manager's short paths: the four bytes of the
// ACB's copy, least significant first; false when the copy is of another
// length (the request goes as a message).
bool short_path_file_id(const RPL* rpl, uint32_t& file_id) {
  const AcbControlArea& area = rpl->acb->control_area;
  if (area.file_id_length != 4) return false;
  file_id = 0;
  for (int i = 3; i >= 0; --i) file_id = (file_id << 8) | area.file_id_copy[i];
  return true;
}

FmClient* client_of(PCB* pcb) { return static_cast<FmClient*>(pcb->access_method_state); }

// An answer the layer cannot take: the mutex is given back and the run ends
// with the internal error `code`.
[[noreturn]] void short_path_fails(PCB* pcb, RPL* rpl, uint32_t code) {
  uint32_t error = 0;
  release_file_manager(pcb, &error);
  internal_error_rcb_form(pcb, rpl, code);
}

int32_t read_indexed_short(PCB* pcb, RPL* rpl, uint8_t function) {
  uint32_t file_id = 0;
  if (!short_path_file_id(rpl, file_id)) return kSentAsMessage;
  FmClient* client = client_of(pcb);
  FmReadAnswer answer{};
  if (function == kFnReadRandom) {
    if (rpl->key_list == nullptr || rpl->key_list_length > kLongestKeyList ||
        !FileManagerReadByKey(client, file_id, rpl->record_area, rpl->record_area_length, read_options(rpl),
                              rpl->key_list, rpl->key_list_length, &answer)) {
      return kSentAsMessage;
    }
  } else if (!FileManagerReadInSequence(client, file_id, function, rpl->record_area, rpl->record_area_length,
                                        read_options(rpl), &answer)) {
    return kSentAsMessage;
  }
  if (answer.result != kFmOk) return failed_with(rpl, answer.result);
  switch (take_read_information(rpl, answer.information)) {
    case ReadInformation::kEnd:
      return -1;
    case ReadInformation::kUnknown:
      short_path_fails(pcb, rpl, kReadErrors.building);
    case ReadInformation::kRecord:
      break;
  }
  rpl->length_read = answer.length;
  return 0;
}

// The answer's information: class 2 is passed on; false for others, which
// end the run.
bool pass_information(RPL* rpl, FmResultCode information) {
  if (information == 0) return true;
  if ((information & 0xFF) != 0x02) return false;
  rpl->result = static_cast<int32_t>(information);
  return true;
}

void passed_information(RPL* rpl, FileManagerMessage& message, uint32_t errors) {
  if (!pass_information(rpl, message.information())) message.fail(errors);
}

int32_t before_the_file_manager(PCB* pcb, RPL* rpl, RecordRequest request) {
  QTR1MSLP(pcb, 0);
  rpl->result = 0;
  if (!is_dummy(rpl->acb)) return 1;
  rpl->result = dummy_record_result(rpl, request);
  return rpl->result == 0 ? 0 : -1;
}

// The kept WRITE message: the request as it was built, sent again unchanged
// by every later WRITE of the RPL, with only its record length replaced.
bool keeps_write_message(const RPL* rpl) {
  const ACB* acb = rpl->acb;
  bool output = (acb->options_1 & ACB_DIRECTION_MASK) == ACB_DIRECTION_OUTPUT;
  return sequential(rpl) && type_of(rpl) < 16 && (output || !(acb->options_2 & ACB_OPT2_EXTEND));
}

// The record length a text WRITE sends: none for a positioning-only record.
uint32_t text_write_length(const RPL* rpl) {
  return type_of(rpl) == ACB_TYPE_TEXT && (rpl->advancing & 0xE0) == 0xC0 ? 0 : rpl->write_length;
}

// The answer of a WRITE or REWRITE by a short path, as the message's answer
// is taken.
int32_t short_write_answered(PCB* pcb, RPL* rpl, const FmWriteAnswer& answer, ExchangeErrors errors = kWriteErrors) {
  if (answer.result != kFmOk) return failed_with(rpl, answer.result);
  if (!pass_information(rpl, answer.information)) short_path_fails(pcb, rpl, errors.building);
  return 0;
}

// A sequential WRITE of a text file (a report's line) by the file manager's
// short path, without a message; -2 when the file manager leaves it to the
// message, as it does an advancing the layer does not know (whose message
// ends the run).
constexpr uint32_t kAdvancingAbsent = 0x181;

int32_t write_text_short(PCB* pcb, RPL* rpl) {
  uint32_t file_id = 0;
  if (!short_path_file_id(rpl, file_id)) return kSentAsMessage;
  uint32_t advancing = kAdvancingAbsent;
  if (type_of(rpl) == ACB_TYPE_TEXT) {
    AdvancingBytes bytes = advancing_of(rpl);
    if (bytes.length == 0) return kSentAsMessage;
    advancing = bytes.value();
  }
  FmWriteAnswer answer{};
  if (!FileManagerWriteInSequence(client_of(pcb), file_id, rpl->record_area, text_write_length(rpl), advancing,
                                  &answer)) {
    return kSentAsMessage;
  }
  return short_write_answered(pcb, rpl, answer);
}

// A WRITE by key of an indexed file by the file manager's short path; -2
// when the file manager leaves it to the message.
int32_t write_indexed_short(PCB* pcb, RPL* rpl) {
  uint32_t file_id = 0;
  if (!short_path_file_id(rpl, file_id)) return kSentAsMessage;
  FmWriteAnswer answer{};
  if (!FileManagerWriteByKey(client_of(pcb), file_id, rpl->record_area, rpl->write_length, &answer)) {
    return kSentAsMessage;
  }
  return short_write_answered(pcb, rpl, answer);
}

// A REWRITE of an indexed file, by key or of the current record, by the
// file manager's short path; -2 when the file manager leaves it to the
// message.
int32_t rewrite_indexed_short(PCB* pcb, RPL* rpl, uint8_t function) {
  uint32_t file_id = 0;
  if (!short_path_file_id(rpl, file_id)) return kSentAsMessage;
  FmWriteAnswer answer{};
  if (!FileManagerRewrite(client_of(pcb), file_id, function, rpl->record_area, rpl->write_length, kFmChangeNoWait,
                          &answer)) {
    return kSentAsMessage;
  }
  return short_write_answered(pcb, rpl, answer, kRewriteErrors);
}

// A DELETE of an indexed file by the file manager's short path; -2 when the
// file manager leaves it to the message. The message of a DELETE by key
// carries the key list, which the file manager does not read: a list
// longer than any key's description goes as a message, whose building
// decides what it comes to.
int32_t delete_indexed_short(PCB* pcb, RPL* rpl, uint8_t function) {
  uint32_t file_id = 0;
  if (!short_path_file_id(rpl, file_id)) return kSentAsMessage;
  if (function == kFnDeleteRandom && rpl->key_list_length > kLongestKeyList) return kSentAsMessage;
  FmResultCode result = 0;
  if (!FileManagerDelete(client_of(pcb), file_id, function, rpl->record_area, kFmChangeNoWait, &result)) {
    return kSentAsMessage;
  }
  return failed_with(rpl, result);
}

uint32_t message_length(uint8_t* buffer) {
  uint8_t* cursor = buffer + 1;
  uint32_t width = 0;
  uint32_t total = FetMsgLen(&cursor, &width);
  return 1 + width + total;
}

// Where the record length's four bytes lie in a built WRITE request.
uint8_t* record_length_field(uint8_t* buffer) {
  uint8_t* value = nullptr;
  uint32_t length = 0;
  if (!InitMsgScan(buffer, kFmRequest, VWA_MESSAGE_BYTES) || !ScanParmType(kParmRecordLength, &length, &value, nullptr) ||
      length != 4) {
    return nullptr;
  }
  return value;
}

void patch_record_length(uint8_t* field, uint32_t length) {
  for (int i = 0; i < 4; ++i) field[i] = static_cast<uint8_t>(length >> (8 * i));
}

}  // namespace

AccessRoutineTable file_manager_record_routines() {
  return {QTR5VIOSU_yredsys, QTR5VIOSU_ywrtsys, QTR5VIOSU_yrwtsys, QTR5VIOSU_ydelsys, QTR5VIOSU_ystrsys};
}

uint8_t start_relation(const RPL* rpl) {
  uint32_t o1 = rpl->options_1, o2 = rpl->options_2;
  bool backwards = (o1 & RPL_OPT1_BACKWARDS) != 0;
  if (o2 & kOpt2StartFirstOrLast) return backwards ? 0x70 : 0x00;
  uint8_t relation = 0;
  if (o1 & RPL_OPT1_START_EQUAL) relation = 0x20;
  else if (o1 & RPL_OPT1_START_NOT_LESS) relation = 0x30;
  else if (o2 & kOpt2StartGreater) relation = 0x10;
  else if (o2 & kOpt2StartLess) relation = 0x40;
  else if (o2 & kOpt2StartNotGreater) relation = 0x60;
  // Among duplicate keys, reading backwards starts at the last one.
  if (is_ksds(rpl) && backwards && ((o1 & RPL_OPT1_START_EQUAL) || (o2 & kOpt2StartNotGreater))) relation |= 0x04;
  return relation;
}

KeyListCut cut_key_list(RPL* rpl) {
  KeyListCut cut{rpl->key_list_length, nullptr, 0};
  if (!is_ksds(rpl) || (rpl->options_1 & RPL_OPT1_FULL_KEY) || rpl->key_list == nullptr) return cut;
  uint32_t total = 0;
  for (uint32_t at = 1; at + 3 <= rpl->key_list_length; at += 3) {
    uint8_t& length = rpl->key_list[at + 2];
    if (total + length >= rpl->start_key_length) {
      cut = {at + 3, &length, length};
      length = static_cast<uint8_t>(rpl->start_key_length - total);
      break;
    }
    total += length;
  }
  return cut;
}

AdvancingBytes advancing_of(const RPL* rpl) {
  bool before = (rpl->advancing & 0x10) && (rpl->advancing & 0xE0) != 0xC0;
  uint8_t first_bit = before ? 0x80 : 0;
  switch (rpl->advancing & 0x0F) {
    case 0:
      return {{static_cast<uint8_t>(0x01 | first_bit), static_cast<uint8_t>(rpl->advancing_count),
               static_cast<uint8_t>(rpl->advancing_count >> 8)},
              3};
    case 3:
      return {{static_cast<uint8_t>(rpl->advancing_count | ((rpl->advancing & 0x10) ? 0xC0 : 0x40))}, 1};
    case 8:
      return {{static_cast<uint8_t>(0x04 | first_bit)}, 1};
    case 15:
      if (rpl->acb->record_form & 0xE0) return {{0}, 1};
      return {{0x81, 0, 0}, 3};
    default:
      return {};
  }
}

std::vector<uint8_t> advancing_bytes(const RPL* rpl) {
  AdvancingBytes advancing = advancing_of(rpl);
  return {advancing.bytes, advancing.bytes + advancing.length};
}

uint32_t AdvancingBytes::value() const {
  uint32_t number = 0;
  for (int i = length - 1; i >= 0; --i) number = (number << 8) | bytes[i];
  return number;
}

}  // namespace recdrivers

using namespace recdrivers;

int32_t QTR5VIOSU_yredsys(void* first, RPL* rpl) {
  PCB* pcb = pcb_of(first);
  if (int32_t answered = before_the_file_manager(pcb, rpl, RecordRequest::kRead); answered <= 0) return answered;
  ACB* acb = rpl->acb;
  bool text = type_of(rpl) >= 16;
  // A line longer than the record area: its rest waits in the text buffer.
  uint32_t piece = 0;
  if (text && line_mode(rpl) && hand_out_waiting_line(rpl, rpl->record_area, rpl->record_area_length, &piece)) {
    rpl->length_read = piece;
    return 0;
  }
  uint8_t* line_buffer = text && line_mode(rpl) ? text_buffer_data(rpl) : nullptr;
  bool into_buffer = line_buffer != nullptr;
  void* target = into_buffer ? line_buffer : rpl->record_area;
  bool keyed = !sequential(rpl);
  uint8_t function = keyed ? kFnReadRandom : (rpl->options_1 & RPL_OPT1_BACKWARDS) ? kFnReadPrevious : kFnReadNext;
  auto build = [&](FileManagerMessage& message) {
    message.numbers({{kParmFunction, function}, {kParmOrganization, organization_by_letter(rpl, kOrgSequential)}});
    file_id(message, rpl);
    uint32_t length = rpl->record_area_length;
    if (text && (line_mode(rpl) || acb->kind_name[2] == 'I')) length = acb->text_record_size;
    message.numbers({{kParmRecordLength, length}, {kParmReadOptions, read_options(rpl)}});
    if (keyed && is_ksds(rpl)) key_list(message, rpl, rpl->key_list_length);
    if (keyed && is_rrds(rpl) && rpl->record_number) message.number(kParmRecordNumber, *rpl->record_number);
  };
  auto answer = [&](FileManagerMessage& message, FmResultCode result) {
    if (result != kFmOk) return failed_with(rpl, result);
    switch (take_read_information(rpl, message.information())) {
      case ReadInformation::kEnd:
        return -1;
      case ReadInformation::kUnknown:
        message.fail(kReadErrors.building);
      case ReadInformation::kRecord:
        break;
    }
    uint32_t length = message.required_number(kParmRecordLength);
    if (is_rrds(rpl) && !keyed) {
      rpl->record_number_done = message.required_number(kParmRecordNumber);
      if (rpl->record_number_copy) *rpl->record_number_copy = rpl->record_number_done;
    }
    if (into_buffer) length = hand_out_line(rpl, line_buffer, length, rpl->record_area, rpl->record_area_length);
    // A text record lies in the record area.
    if (text) rpl->record_read = static_cast<uint8_t*>(rpl->record_area);
    rpl->length_read = length;
    return 0;
  };
  // An indexed file's READ goes by the short path, under the same hold of
  // the mutex, unless the file manager leaves it to the message.
  return under_file_manager(pcb, rpl, [&] {
    if (is_ksds(rpl)) {
      if (int32_t outcome = read_indexed_short(pcb, rpl, function); outcome != kSentAsMessage) return outcome;
    }
    return send_message(pcb, rpl, kReadErrors, target, build, answer);
  });
}

int32_t QTR5VIOSU_ywrtsys(void* first, RPL* rpl) {
  PCB* pcb = pcb_of(first);
  if (int32_t answered = before_the_file_manager(pcb, rpl, RecordRequest::kWrite); answered <= 0) return answered;
  const ACB* acb = rpl->acb;
  uint8_t type = type_of(rpl);
  uint8_t advancing = rpl->advancing;
  if (type >= 16 && type <= 31 && (advancing & 0x0F) == 15 &&
      (rpl->write_length == 0 || (advancing & 0xE0) == 0xC0)) {
    return 0;
  }
  bool variable = (acb->options_2 & ACB_OPT2_VARIABLE) != 0;
  bool keep = keeps_write_message(rpl);
  auto build = [&](FileManagerMessage& message) {
    uint8_t* buffer = message.buffer();
    if (keep && rpl->kept_message_length != 0) {
      std::memcpy(buffer, rpl->kept_message, rpl->kept_message_length);
    } else {
      bool keyed = !sequential(rpl);
      message.number(kParmFunction, keyed ? kFnWriteRandom : kFnWriteSequential);
      uint32_t length = text_write_length(rpl);
      if (keep && variable) length = kLengthPlaceholder;
      message.numbers({{kParmRecordLength, length}, {kParmOrganization, organization_by_letter(rpl, kOrgSequential)}});
      file_id(message, rpl);
      if (keyed && is_rrds(rpl) && rpl->record_number) message.number(kParmRecordNumber, *rpl->record_number);
      if (type == ACB_TYPE_TEXT) {
        std::vector<uint8_t> bytes = advancing_bytes(rpl);
        if (bytes.empty()) message.fail(kUnknownAdvancing);
        message.bytes(kParmAdvancing, bytes.data(), static_cast<uint32_t>(bytes.size()));
      }
      if (keyed && type < 16) message.number(kParmWriteOptions, 2);
      if (keep) {
        uint32_t length_built = message_length(buffer);
        if (length_built <= sizeof rpl->kept_message) {
          std::memcpy(rpl->kept_message, buffer, length_built);
          rpl->kept_message_length = static_cast<uint16_t>(length_built);
        }
      }
    }
    if (keep && variable) {
      uint8_t* field = record_length_field(buffer);
      if (field == nullptr) message.fail(kWriteErrors.building);
      patch_record_length(field, rpl->write_length);
    }
  };
  auto answer = [&](FileManagerMessage& message, FmResultCode result) {
    if (result != kFmOk) return failed_with(rpl, result);
    passed_information(rpl, message, kWriteErrors.building);
    if (is_rrds(rpl) && sequential(rpl)) {
      rpl->record_number_done = message.required_number(kParmRecordNumber);
      if (rpl->record_number_copy) *rpl->record_number_copy = rpl->record_number_done;
    }
    return 0;
  };
  // A text file's line and an indexed file's WRITE by key go by the short
  // paths, under the same hold of the mutex, unless the file manager leaves
  // them to the message.
  return under_file_manager(pcb, rpl, [&] {
    if (type >= 16 && sequential(rpl)) {
      if (int32_t outcome = write_text_short(pcb, rpl); outcome != kSentAsMessage) return outcome;
    }
    if (is_ksds(rpl) && !sequential(rpl)) {
      if (int32_t outcome = write_indexed_short(pcb, rpl); outcome != kSentAsMessage) return outcome;
    }
    return send_message(pcb, rpl, kWriteErrors, rpl->record_area, build, answer);
  });
}

int32_t QTR5VIOSU_yrwtsys(void* first, RPL* rpl) {
  PCB* pcb = pcb_of(first);
  if (int32_t answered = before_the_file_manager(pcb, rpl, RecordRequest::kRewrite); answered <= 0) return answered;
  bool current = sequential(rpl);
  uint8_t function = current ? kFnRewriteSequential : kFnRewriteRandom;
  auto build = [&](FileManagerMessage& message) {
    message.numbers({{kParmFunction, function}, {kParmOrganization, organization_by_letter(rpl, kOrgIndexed)}});
    file_id(message, rpl);
    message.number(kParmRecordLength, rpl->write_length);
    if (!current && is_rrds(rpl) && rpl->record_number) message.number(kParmRecordNumber, *rpl->record_number);
    message.number(kParmRewriteOptions, kFmChangeNoWait);
  };
  auto answer = [&](FileManagerMessage& message, FmResultCode result) {
    if (result != kFmOk) return failed_with(rpl, result);
    passed_information(rpl, message, kRewriteErrors.building);
    return 0;
  };
  // An indexed file's REWRITE goes by the short path, under the same hold
  // of the mutex, unless the file manager leaves it to the message.
  return under_file_manager(pcb, rpl, [&] {
    if (is_ksds(rpl)) {
      if (int32_t outcome = rewrite_indexed_short(pcb, rpl, function); outcome != kSentAsMessage) return outcome;
    }
    return send_message(pcb, rpl, kRewriteErrors, rpl->record_area, build, answer);
  });
}

int32_t QTR5VIOSU_ydelsys(void* first, RPL* rpl) {
  PCB* pcb = pcb_of(first);
  if (int32_t answered = before_the_file_manager(pcb, rpl, RecordRequest::kDelete); answered <= 0) return answered;
  bool keyed = !sequential(rpl);
  uint8_t function = keyed ? kFnDeleteRandom : kFnDeleteSequential;
  auto build = [&](FileManagerMessage& message) {
    message.numbers({{kParmFunction, function}, {kParmOrganization, organization_by_letter(rpl, kOrgIndexed, false)}});
    file_id(message, rpl);
    if (keyed && is_rrds(rpl) && rpl->record_number) message.number(kParmRecordNumber, *rpl->record_number);
    if (keyed && is_ksds(rpl)) key_list(message, rpl, rpl->key_list_length);
    message.number(kParmDeleteOptions, kFmChangeNoWait);
  };
  auto answer = [&](FileManagerMessage&, FmResultCode result) { return failed_with(rpl, result); };
  // An indexed file's DELETE goes by the short path, under the same hold of
  // the mutex, unless the file manager leaves it to the message.
  return under_file_manager(pcb, rpl, [&] {
    if (is_ksds(rpl)) {
      if (int32_t outcome = delete_indexed_short(pcb, rpl, function); outcome != kSentAsMessage) return outcome;
    }
    return send_message(pcb, rpl, kDeleteErrors, rpl->record_area, build, answer);
  });
}

int32_t QTR5VIOSU_ystrsys(void* first, RPL* rpl) {
  PCB* pcb = pcb_of(first);
  if (int32_t answered = before_the_file_manager(pcb, rpl, RecordRequest::kStart); answered <= 0) return answered;
  KeyListCut cut = cut_key_list(rpl);
  uint32_t list_length = cut.length;
  int32_t outcome = exchange(
      pcb, rpl, kStartErrors, rpl->record_area,
      [&](FileManagerMessage& message) {
        message.numbers({{kParmFunction, kFnStart},
                         {kParmOrganization, organization_by_letter(rpl, kOrgIndexed, false)}});
        file_id(message, rpl);
        message.number(kParmStartRelation, start_relation(rpl));
        if (is_ksds(rpl)) key_list(message, rpl, list_length);
        if (is_rrds(rpl) && rpl->record_number) message.number(kParmRecordNumber, *rpl->record_number);
      },
      [&](FileManagerMessage&, FmResultCode result) { return failed_with(rpl, result); });
  if (cut.component != nullptr && (rpl->options_1 & RPL_OPT1_RESTORE_KEY_LIST)) *cut.component = cut.own_length;
  return outcome;
}
