// Preparing the blocks of a pipe file (requests 12 and 16), the changes a
// driver may ask of them (20, 24), and the inquiries, feedback and tests of
// an ACB or RPL (32, 36, 40).

#include <cstring>
#include <new>

#include "files/drivers/methods/file_kinds.h"
#include "files/drivers/pipe/pipe_access.h"

namespace pipedriver {
namespace {

// Sets up the pipe driver's extensions inside the ACB and RPL and answers questions about the two
// blocks. The prepare functions come first: they set the pipe pointers through which the inquiries
// reach the counters. Answers go into the block's answer field, while the ACB tests return 0 or -1
// directly. A selector that isn't served ends in a fatal report.
constexpr uint8_t kKindTest = 129;
constexpr uint8_t kOutputOnlyTest = 130;

bool open_failed(const ACB* acb) { return (acb->state & kStateFailed) != 0; }

}  // namespace

// The extensions are built in place with placement new, so one that outgrew its area would
// overwrite the fields behind it.
static_assert(sizeof(PipeAcbExtension) <= sizeof(AcbControlArea), "the extension lies in the ACB's own storage");
static_assert(sizeof(PipeRplExtension) <= sizeof(RplControlArea), "the extension lies in the RPL's own storage");

int32_t prepare_acb(ACB* acb) {
  if (acb->shared_extension == nullptr) {
    acb->state = 0;
    acb->override_code = 0;
    acb->result = 0;
    acb->answer = 0;
    acb->resolved_name = nullptr;
    acb->prepared_length = 0;
    // -1 marks both handles as not open; 0 could be a real descriptor.
    acb->handles[0] = acb->handles[1] = -1;
    auto* ext = new (&acb->control_area) PipeAcbExtension{};
    std::memcpy(ext->eye_catcher, "ACB", 4);
    // The name points into the extension itself, so a bytewise copy of the block would still refer
    // to the old one.
    ext->name = ext->name_buffer;
    acb->pipe = ext;
    const access_methods::FileKind* kind =
        access_methods::kind_by_first_name(access_methods::loaded_method_kinds(), acb->kind_name);
    // An unknown kind name gives code 0, which the kind test below accepts as compatible with
    // anything.
    acb->type_code = acb->served_type = kind != nullptr ? kind->code : 0;
  } else {
    // An outside extension marks the ACB as not this access method's. Only
    // the kind name is overwritten: the RPL pointer behind it stays whole.
    acb->pipe = static_cast<PipeAcbExtension*>(acb->shared_extension);
    std::memcpy(acb->kind_name, "UNUS", 4);
  }
  // Runs after both branches, so an ACB with an outside extension reports UNUS.
  std::memcpy(acb->reported_kind, acb->kind_name, 4);
  return 0;
}

int32_t prepare_rpl(RCB* rcb, RPL* rpl) {
  rpl->result = 0;
  rpl->answer = 0;
  rpl->length_read = 0;
  // Built anew on each call, so nothing from an earlier use of the RPL remains in the extension.
  auto* ext = new (&rpl->control_area) PipeRplExtension{};
  std::memcpy(ext->eye_catcher, "RPL", 4);
  ext->rcb = rcb;
  rpl->pipe = ext;
  rpl->current_options_1 = rpl->options_1;
  rpl->current_options_2 = rpl->options_2;
  std::memcpy(rpl->buffer_state, "NO", 2);
  return 0;
}

int32_t inquire(PCB* pcb, ACB* acb) {
  uint8_t selector = acb->sub_code;
  // Selectors 3, 4 and 6 are missing here and are answered even after a failed open.
  if ((selector == 2 || selector == 5 || selector == 7 || selector == 8) && open_failed(acb)) {
    reportFatalBlockError(kInformationOfFailedFile, pcb, acb);
  }
  switch (selector) {
    case 1:
      // An override code wins over the result and is negated: 8 is answered as -8.
      acb->answer = acb->override_code != 0 ? -static_cast<int32_t>(acb->override_code) : acb->result;
      return 0;
    case 2: case 3: case 4: case 5: case 6: case 7:
      // Selector 2 reads counters[0] and selector 7 counters[5]; without an extension the answer
      // is 0.
      acb->answer = acb->pipe != nullptr ? acb->pipe->counters[selector - 2] : 0;
      return 0;
    case 8:
      acb->answer = acb->rpl != nullptr && acb->rpl->pipe != nullptr ? acb->rpl->pipe->delivered : 0;
      return 0;
    case 33: return 0;
    // This case and the next have neither break nor return: they rely on the fatal report not
    // coming back.
    case 17: case 19: reportFatalBlockError(kInquiryNotServed, pcb, acb);
    case 18: reportFatalBlockError(kInquiry18, pcb, acb);
    default: reportFatalBlockError(kUnknownInquiry, pcb, acb);
  }
}

int32_t rpl_feedback(PCB* pcb, RPL* rpl) {
  switch (rpl->sub_code) {
    case 1:
      rpl->answer = rpl->result;
      return 0;
    // Accepted, but the answer keeps its earlier value.
    case 3: case 4: case 5: case 17: return 0;
    case 2: reportFatalBlockError(kFeedbackSelector2, pcb, rpl);
    default: reportFatalBlockError(kUnknownFeedbackSelector, pcb, rpl);
  }
}

int32_t test_acb(PCB* pcb, ACB* acb) {
  uint8_t wanted = acb->type_code;
  switch (acb->sub_code) {
    case kKindTest: return wanted == 0 || access_methods::kinds_compatible(wanted, acb->served_type) ? 0 : -1;
    // The mask compares two bits at once: output must be set and reopen-output clear.
    case kOutputOnlyTest: return wanted == 1 && (acb->state & (kStateOutput | kStateReopenOutput)) == kStateOutput ? 0 : -1;
    default: reportFatalBlockError(kUnknownTest, pcb, acb);
  }
}

}  // namespace pipedriver
