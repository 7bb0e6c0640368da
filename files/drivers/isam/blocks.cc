// Preparing the blocks of an ISAM file (requests 12 and 16), the changes a
// driver may ask of them (20, 24), and the inquiries, feedback and tests of
// an ACB or RPL (32, 36, 40).

#include <algorithm>
#include <cstring>

#include "files/drivers/isam/isam_access.h"
#include "files/drivers/methods/file_kinds.h"

namespace isamdrivers {
namespace {

// The kinds: a code, the name preparation looks for and the name an opened
// file of that code reports; blanks stand for none.
using access_methods::FileKind;
const std::span<const FileKind> kKinds = access_methods::loaded_method_kinds();

// A name the kinds table does not hold gives 0. load_key_information takes a served type of 0 as a
// fatal error, so such an ACB must get its type from set_opened_kind before a key inquiry.
uint8_t code_of_name(const char name[4]) {
  const FileKind* kind = access_methods::kind_by_first_name(kKinds, name);
  return kind != nullptr ? kind->code : 0;
}

bool named(const ACB* acb, const char* name) { return std::memcmp(acb->kind_name, name, 4) == 0; }

// The ACB's key as the library takes it: ESDS and RRDS files have none.
void describe_key(ACB* acb, IsamKeyDescription* key) {
  // Zeroing first lets the early return below stand for "no key": parts stays 0 for a file without
  // keys.
  std::memset(key, 0, sizeof *key);
  if (acb->served_type == ACB_TYPE_ESDS || acb->served_type == ACB_TYPE_RRDS || acb->keys == nullptr) return;
  const KeyDescriptor& descriptor = acb->keys[0];
  key->flags = descriptor.duplicates == KEY_DUPLICATES ? kIsamDuplicates : 0;
  // The cap bounds the loop's writes into key->part, and an ACB without a component array gets 0
  // parts, so the loop does not touch the null pointer.
  int parts = std::min<int>(descriptor.component_count, kIsamMaxKeyParts);
  if (acb->key_components == nullptr) parts = 0;
  key->parts = static_cast<int16_t>(parts);
  for (int i = 0; i < parts; ++i) {
    key->part[i].start = static_cast<int16_t>(acb->key_components[i].position);
    key->part[i].length = acb->key_components[i].length;
    key->part[i].type = 0;
  }
}

// Reads acb->served_type, so prepare_acb must have set it from the kind name before this runs.
void prepare_extension(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb, IsamAcbExtension* ext) {
  // Clearing the extension also clears its `loaded` bits, so the first inquiry after a preparation
  // asks the library again instead of answering from an earlier file.
  std::memset(ext, 0, sizeof *ext);
  std::memcpy(ext->eye_catcher, "ACB", 4);
  // Served types from kAccessNone upwards are not handed to the library. Only an ACB with library
  // access gets the status variables and the key description below.
  ext->access_type = acb->served_type >= kAccessNone ? kAccessNone : vwa->access_type;
  ext->vwa_byte = vwa->extension_byte;
  // Points into the extension itself, at the buffer resolve_file_name fills. A bytewise copy of
  // the ACB would still point at the old block's name.
  ext->file_name = ext->name;
  if (ext->access_type == kAccessLibrary) {
    StatusVariables variables = status_variables(pcb, rcb, vwa);
    ext->error_variable = variables.error;
    ext->record_length_variable = variables.record_length;
    acb->record_size_word = reinterpret_cast<uint32_t*>(variables.record_length);
    describe_key(acb, &ext->key);
  }
  ext->open_state = kPrepared;
}

}  // namespace

static_assert(sizeof(IsamAcbExtension) <= sizeof(AcbControlArea), "the extension lies in the ACB's own storage");
static_assert(sizeof(IsamRplExtension) <= sizeof(RplControlArea), "the extension lies in the RPL's own storage");

// Answers 0, or a negative value when the library cannot be bound. In that case the ACB is neither
// counted nor noted as the last one in the VWA.
int32_t prepare_acb(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb) {
  if (acb->shared_extension == nullptr) {
    acb->served_type = 0;
    acb->state = 0;
    acb->override_code = 0;
    acb->result = 0;
    acb->answer = 0;
    acb->resolved_name = nullptr;
    acb->prepared_length = 0;
    acb->record_size_word = nullptr;
    acb->handles[0] = acb->handles[1] = -1;
    acb->isam = reinterpret_cast<IsamAcbExtension*>(&acb->control_area);
    // A positive failure is folded to -1 and a negative one passes through: 5 becomes -1, -3 stays
    // -3. The extension has not been prepared at this point, so a caller must not use it after a
    // failure.
    if (int32_t bound = bind_library(pcb, rcb, vwa); bound != 0) return bound < 0 ? bound : -1;
    acb->type_code = acb->served_type = code_of_name(acb->kind_name);
    prepare_extension(pcb, rcb, vwa, acb, acb->isam);
  } else {
    // An outside extension marks the ACB as not this access method's. Only
    // the kind name is overwritten: the RPL pointer behind it stays whole.
    acb->isam = static_cast<IsamAcbExtension*>(acb->shared_extension);
    std::memcpy(acb->kind_name, "UNUS", 4);
  }
  std::memcpy(acb->reported_kind, acb->kind_name, 4);
  // An ACB without a prime is noted as the last primary, one that hangs on a prime as the last
  // based one. The two are kept apart, so preparing an alternate path does not displace the
  // primary.
  if (acb->prime == nullptr) {
    vwa->last_primary = acb;
  } else {
    vwa->last_based = acb;
  }
  ++vwa->acb_count;
  return 0;
}

// The ACB must be prepared before its RPL: the access type in its extension decides whether the
// RPL reads the library's error variable or its own. An RPL with no ACB, or with an unprepared
// one, takes the second way.
int32_t prepare_rpl(PCB* pcb, RCB* rcb, VWA* vwa, RPL* rpl) {
  ACB* acb = rpl->acb;
  rpl->result = 0;
  rpl->answer = 0;
  rpl->length_read = 0;
  rpl->record_number_done = 0;
  rpl->record_number_copy = nullptr;
  rpl->isam_routines = nullptr;
  auto* ext = reinterpret_cast<IsamRplExtension*>(&rpl->control_area);
  std::memset(ext, 0, sizeof *ext);
  rpl->isam = ext;
  std::memcpy(ext->eye_catcher, "RPL", 4);
  ext->rcb = rcb;
  bool library = acb != nullptr && acb->isam != nullptr && acb->isam->access_type == kAccessLibrary;
  std::memcpy(rpl->buffer_state, library ? "NO" : "FR", 2);
  if (library) {
    StatusVariables variables = status_variables(pcb, rcb, vwa);
    ext->error_variable = variables.error;
    // The relative and indexed drivers' ACBs carry ACB_OPT1_KEYED_ORGANIZATION;
    // isamlib has no record-number variable.
    if ((acb->options_1 & ACB_OPT1_KEYED_ORGANIZATION) != 0 && !kvdb_bound(vwa)) {
      rpl->record_number_copy = reinterpret_cast<uint32_t*>(variables.record_number);
    }
  } else {
    // Pointing at the RPL's own zeroed word lets rpl_feedback read through one pointer in both
    // cases; until something is stored there it reads 0.
    ext->error_variable = &ext->own_error;
  }
  rpl->current_options_1 = rpl->options_1;
  rpl->current_options_2 = rpl->options_2;
  rpl->current_start_key_length = rpl->start_key_length;
  rpl->library_flags = kvdb_bound(vwa) ? RPL_LIBRARY_KVDB : 0;
  return 0;
}

// An access type other than kAccessNone replaces the kind taken from the name, and the reported
// name follows it. If the table has no row for the code, the reported name stays as it was.
void set_opened_kind(ACB* acb) {
  uint8_t access_type = acb->isam->access_type;
  if (access_type != kAccessNone) acb->served_type = access_type;
  if (const FileKind* kind = access_methods::kind_by_code(kKinds, acb->served_type)) std::memcpy(acb->reported_kind, kind->second, 4);
}

// Without a bound library the stored result is answered unchanged. Codes 3, 9 and 113 are mapped
// just for ACBs with library access, while 2 and 17 are mapped for every ACB: 9 on another ACB
// stays 9, but 2 becomes AMC_NOT_FOUND there too.
int32_t mapped_open_error(PCB*, RCB*, const VWA* vwa, const ACB* acb) {
  int32_t feedback = acb->result;
  if (!library_bound(vwa)) return feedback;
  bool library = acb->isam != nullptr && acb->isam->access_type == kAccessLibrary;
  switch (feedback) {
    case 3: return library && acb->prime != nullptr ? AMC_END_OF_FILE : feedback;
    case 9: return library ? AMC_INVALID_STRUCTURE : feedback;
    case 113: return library ? AMC_DUPLICATE : feedback;
    case 102: {
      // The status byte of the call that failed, kept in the ACB's extension
      // by the open (the library's variable may belong to another file by now).
      return acb->isam != nullptr && acb->isam->work_word == ':' ? 0x7F08 : feedback;
    }
    case 2: return AMC_NOT_FOUND;
    // The same code 11 stays raw while the file's statement is CLOSE, or when the ACB has no file.
    case 11: return acb->file != nullptr && acb->file->statement_code != FILE_CLOSE ? AMC_DUPLICATE : feedback;
    case 17: return AMC_NO_SPACE;
    default: return feedback;
  }
}

// The outcome goes into acb->answer. The return value is 0 even when the information cannot be
// loaded, which shows as an answer of -1, so callers must look at the answer.
int32_t inquire(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb) {
  IsamAcbExtension* ext = acb->isam;
  switch (acb->sub_code) {
    case 1:
      // A secondary code left by rpl_feedback wins over the open result and is answered negated:
      // 12 gives -12.
      acb->answer = acb->override_code != 0 ? -static_cast<int32_t>(acb->override_code)
                                            : mapped_open_error(pcb, rcb, vwa, acb);
      return 0;
    case 2: case 5: case 7: case 8:
      if (load_file_information(pcb, rcb, vwa, acb) != 0) {
        acb->answer = -1;
        return 0;
      }
      switch (acb->sub_code) {
        case 2: acb->answer = ext->records; break;
        case 5: acb->answer = ext->record_length; break;
        case 7: acb->answer = ext->variable_length != 0 ? 1 : 0; break;
        default: acb->answer = acb->rpl != nullptr && acb->rpl->isam != nullptr ? acb->rpl->isam->tail[1] : 0; break;
      }
      return 0;
    case 3: case 4: case 6:
      if (load_key_information(pcb, rcb, vwa, acb) != 0) {
        acb->answer = -1;
        return 0;
      }
      acb->answer = acb->sub_code == 3 ? ext->key_offset : acb->sub_code == 4 ? ext->key_length : ext->key_type;
      return 0;
    // Accepted without effect: the answer keeps its former value.
    case 33: return 0;
    case 17: case 19: reportFatalBlockError(kInquiryNotServed, pcb, acb);
    case 18: reportFatalBlockError(kInquiry18, pcb, acb);
    default: reportFatalBlockError(kUnknownInquiry, pcb, acb);
  }
}

int32_t rpl_feedback(PCB* pcb, RCB* rcb, VWA* vwa, RPL* rpl) {
  switch (rpl->sub_code) {
    case 1: break;
    case 3: case 4: case 5: case 17: return 0;
    case 2: reportFatalBlockError(kFeedbackSelector2, pcb, rpl);
    default: reportFatalBlockError(kUnknownFeedbackSelector, pcb, rpl);
  }
  ACB* acb = rpl->acb;
  IsamRplExtension* ext = rpl->isam;
  // Read through the pointer at the time of the request, so feedback has to be fetched before
  // another library call replaces the value.
  int32_t code = ext != nullptr && ext->error_variable != nullptr ? *ext->error_variable : rpl->result;
  if (acb != nullptr && acb->isam != nullptr && acb->isam->access_type == kAccessLibrary) {
    switch (code) {
      case 100: if (!named(acb, "ESDS")) code = AMC_DUPLICATE; break;
      // Bit 0x20 of the operation kind separates output from input: WRITE (0x20) and REWRITE
      // (0x30, 0x31) have it and get AMC_NO_SPACE, READ (0x10) lacks it and gets AMC_END_OF_FILE.
      case 110: code = (rpl->request_kind & 0x20) != 0 ? AMC_NO_SPACE : AMC_END_OF_FILE; break;
      case 111: code = AMC_NOT_FOUND; break;
      case 22:
        // The status byte of the run unit that prepared the RPL.
        if (status_byte(pcb, ext != nullptr && ext->rcb != nullptr ? ext->rcb : rcb, vwa) == 'D') code = AMC_NOT_ASSIGNED;
        break;
      default: break;
    }
  }
  if (code == 27 || code == 28) code = AMC_NO_SPACE;
  if (code == 107) code = AMC_NOT_ASSIGNED;
  int16_t secondary = ext != nullptr && ext->secondary_code != nullptr ? *ext->secondary_code : 0;
  // Kept for inquiry 1 of the same ACB. A secondary code of 0 is stored as well, which clears what
  // an earlier failure left.
  if (acb != nullptr) acb->override_code = static_cast<uint16_t>(secondary);
  // A secondary code hides the mapped one, and its negative sign tells the two apart.
  rpl->answer = secondary != 0 ? -secondary : code;
  rpl->result = 0;
  return 0;
}

// 0 means the test holds, -1 that it does not. Testing the kind of a file that is not open, or
// whose open failed, ends the run.
int32_t test_acb(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb) {
  IsamAcbExtension* ext = acb->isam;
  uint8_t argument = acb->type_code;
  switch (acb->sub_code) {
    case 129: {
      if (ext == nullptr || ext->open_state != kOpen || acb_failed(acb)) {
        reportFatalBlockError(kKindTestOfClosedFile, pcb, acb);
      }
      // Holds when the key allows no duplicates. It comes before the kind comparison because this
      // argument is not a file kind.
      if (argument == ACB_TYPE_PRIME_KEY_TEST) {
        if (load_key_information(pcb, rcb, vwa, acb) != 0) return -1;
        return ext->duplicates != 0 ? -1 : 0;
      }
      // Brings the served type to what was really opened, since the comparison below would
      // otherwise use the kind derived from the name.
      if (argument < ACB_TYPE_PRIME_KEY_TEST && (ext->loaded & kFileInformationLoaded) == 0) set_opened_kind(acb);
      // An argument of 0 asks for no particular kind and passes with every file.
      return argument == 0 || access_methods::kinds_compatible(argument, acb->served_type) ? 0 : -1;
    }
    case 130: return argument == 1 && (acb->state & 0x30) == kStateBuild ? 0 : -1;
    default: reportFatalBlockError(kUnknownTest, pcb, acb);
  }
}

}  // namespace isamdrivers
