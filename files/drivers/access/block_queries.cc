// Queries and tests of an open access path: request 32 answers a field of
// an ACB into its answer word, request 36 the result of an RPL's last record
// request, request 40 tests an ACB's kind or what its OPEN found. Record and
// key fields are worked out once per ACB and kept in its control area.

#include "files/drivers/access/access_layer.h"

namespace recdrivers {
namespace {

constexpr uint32_t kUnknownAcbQuery = 0x44;
constexpr uint32_t kRecordQueryOfFailedAcb = 0x45;
constexpr uint32_t kKeyQueryOfUnusableAcb = 0x46;
constexpr uint32_t kUnknownAcbTest = 0x47;
constexpr uint32_t kKindTestOfClosedAcb = 0x65;
constexpr uint32_t kUnknownRplQuery = 0x74;
constexpr uint32_t kRplQueryNotServed = 0x76;

constexpr uint8_t kSharedStream = 0xFF;

bool failed(const ACB* acb) { return (acb->state & 0xC0) == ACB_STATE_FAILED; }
bool variable_length(const ACB* acb) { return (acb->options_2 & ACB_OPT2_VARIABLE) != 0; }

void work_out_record_fields(ACB* acb) {
  AcbControlArea& area = acb->control_area;
  if (area.query_cache & ACB_CACHED_RECORD) return;
  if (area.interface_kind == ACB_KIND_DIRECT) {
    bool shared = area.name_marker == kSharedStream && acb->rpl != nullptr;
    area.record_length = shared ? acb->rpl->control_area.pending : acb->maximum_record;
    if (acb->state >= ACB_STATE_DIRECT_OPEN) area.word_52 = 0;
  } else {
    char third = acb->kind_name[2];
    bool text_sized = (third == 'I' || third == 'O' || third == 'E') && variable_length(acb);
    area.record_length = text_sized ? acb->text_record_size : acb->maximum_record;
    area.word_52 = 0;
    area.name_marker = 0;
  }
  area.variable_length = variable_length(acb) ? 1 : 0;
  area.query_cache |= ACB_CACHED_RECORD;
}

void work_out_key_fields(ACB* acb) {
  AcbControlArea& area = acb->control_area;
  if ((area.query_cache & ACB_CACHED_KEY) || acb->keys == nullptr) return;
  const KeyDescriptor& key = acb->keys[0];
  area.key_length = key.key_length;
  area.key_position = key.key_position;
  area.duplicates = key.duplicates == KEY_DUPLICATES ? 1 : 0;
  area.query_cache |= ACB_CACHED_KEY;
}

const ACB* record_fields(PCB* pcb, ACB* acb) {
  if (failed(acb)) internal_error(pcb, acb, kRecordQueryOfFailedAcb);
  work_out_record_fields(acb);
  return acb;
}

const ACB* key_fields(PCB* pcb, ACB* acb) {
  if (acb->type_code == 0 || failed(acb)) internal_error(pcb, acb, kKeyQueryOfUnusableAcb);
  work_out_key_fields(acb);
  return acb;
}

// Standard streams and text files stand for each other in a kind test.
bool standard_stream(uint8_t type) { return type >= ACB_TYPE_SSIN && type <= ACB_TYPE_SSER; }

bool kind_matches(uint8_t wanted, uint8_t served) {
  if (wanted == served) return true;
  if (wanted / 16 != served / 16) return false;
  if (wanted <= ACB_TYPE_KSDS) return true;
  if (wanted == ACB_TYPE_TEXT) return standard_stream(served);
  if (wanted == ACB_TYPE_SPCL) return served == ACB_TYPE_CHAR || served == ACB_TYPE_BLOC;
  if (standard_stream(wanted)) return served == ACB_TYPE_TEXT;
  return false;
}

bool kind_test(PCB* pcb, ACB* acb) {
  if (acb->control_area.open_state != ACB_OPEN || failed(acb)) internal_error(pcb, acb, kKindTestOfClosedAcb);
  uint8_t wanted = acb->type_code;
  if (wanted == ACB_TYPE_PRIME_KEY_TEST) {
    work_out_key_fields(acb);
    return acb->control_area.duplicates == 0;
  }
  if (wanted <= 112 && (acb->control_area.query_cache & ACB_CACHED_RECORD) == 0) set_reported_kind(acb);
  return kind_matches(wanted, acb->served_type);
}

bool open_information_test(ACB* acb) {
  switch (acb->type_code) {
    case 1:
      // Created by this OPEN, and not by an output OPEN.
      return (acb->state & ACB_STATE_CREATED_OUTPUT) == ACB_STATE_CREATED;
    case 2: {
      bool no_information_7 = (acb->state & ACB_STATE_NO_INFO_7) == 0;
      acb->state &= static_cast<uint8_t>(~ACB_STATE_NO_INFO_7);
      return no_information_7;
    }
    default:
      return false;
  }
}

}  // namespace

void set_reported_kind(ACB* acb) {
  bool file_manager = acb->control_area.interface_kind == ACB_KIND_FILE_MANAGER;
  const char* name = reported_name_of_type(file_manager ? ACB_TYPE_FILE_MANAGER : acb->served_type);
  for (int i = 0; i < 4; ++i) acb->reported_kind[i] = name[i];
}

int32_t query_acb(PCB* pcb, ACB* acb) {
  switch (acb->sub_code) {
    case AM_QUERY_RESULT:
      if (acb->override_code != 0) {
        acb->answer = -static_cast<int32_t>(acb->override_code);
      } else if (acb->state & ACB_STATE_MAPPED) {
        acb->state &= static_cast<uint8_t>(~ACB_STATE_MAPPED);
        acb->answer = acb->result;
      } else {
        acb->answer = mapped_acb_result(pcb, acb);
      }
      break;
    case AM_QUERY_WORD_52: acb->answer = record_fields(pcb, acb)->control_area.word_52; break;
    case AM_QUERY_KEY_POSITION: acb->answer = key_fields(pcb, acb)->control_area.key_position; break;
    case AM_QUERY_KEY_LENGTH: acb->answer = key_fields(pcb, acb)->control_area.key_length; break;
    case AM_QUERY_RECORD_LENGTH: acb->answer = record_fields(pcb, acb)->control_area.record_length; break;
    case AM_QUERY_HALF_WORD_38: acb->answer = acb->control_area.half_word_38; break;
    case AM_QUERY_VARIABLE: acb->answer = variable_length(acb) ? 1 : 0; break;
    case AM_QUERY_RECORD_SIZE: acb->answer = acb->rpl != nullptr ? acb->rpl->control_area.pending : 0; break;
    case AM_QUERY_PREPARED_NAME: acb->answer = reinterpret_cast<intptr_t>(acb->prepared_name); break;
    default: internal_error(pcb, acb, kUnknownAcbQuery);
  }
  return 0;
}

int32_t query_rpl(PCB* pcb, RPL* rpl) {
  switch (rpl->sub_code) {
    case 1: {
      int32_t mapped = mapped_rpl_result(pcb, rpl);
      uint16_t override_code = rpl->acb->override_code;
      rpl->answer = override_code != 0 ? -static_cast<int32_t>(override_code) : mapped;
      return 0;
    }
    case 3: case 4: case 5: case 17:
      return 0;
    case 2:
      internal_error(pcb, rpl, kRplQueryNotServed);
    default:
      internal_error(pcb, rpl, kUnknownRplQuery);
  }
}

int32_t test_acb(PCB* pcb, ACB* acb) {
  bool answer;
  switch (acb->sub_code) {
    case AM_TEST_KIND: answer = kind_test(pcb, acb); break;
    case AM_TEST_OPEN_INFO: answer = open_information_test(acb); break;
    default: internal_error(pcb, acb, kUnknownAcbTest);
  }
  return answer ? 0 : -1;
}

}  // namespace recdrivers
