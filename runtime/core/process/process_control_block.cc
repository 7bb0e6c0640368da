// The process control block: one static record for the process, its image
// with the routine vector already filled, and the attach and detach of
// runcore to the process.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/os/messages/message_box.h"
#include "platform/os/processes/os_version.h"
#include "platform/os/processes/process.h"
#include "platform/os/settings/settings.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/threads/thread_slot.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/debugger/debugger_requests.h"
#include "runtime/core/locks/lock_objects.h"
#include "runtime/core/objects/object_blocks.h"
#include "runtime/core/process/vector_imports.h"

namespace runcore {
namespace {

constexpr PCB make_initial_image() {
  PCB image{};
  image.eye_catcher[0] = 'P';
  image.eye_catcher[1] = 'C';
  image.eye_catcher[2] = 'B';
  image.thread_timeout = -1;
  image.lock_object_timeout = -1;

  PCB_VECTOR& v = image.vector;
  v.QTR1MESS = &QTR1MESS;
  v.QTR1GRCB = &QTR1GRCB;
  v.QTR1SSYC = &QTR1SSYC;
  v.QTR1ABND = &QTR1ABND;
  v.QTR0LCSG = &QTR0LCSG;
  v.QTR0MBWC = &QTR0MBWC;
  v.QTR1MESM = &QTR1MESM;
  v.QTR1MESW = &QTR1MESW;
  v.QTR0RTNA = &QTR0RTNA;
  v.QTR0EXIT = &QTR0EXIT;
  v.QTR0RWND = &QTR0RWND;
  v.QTR1GOBK = &QTR1GOBK;
  v.QTR1GGWA = &QTR1GGWA;
  v.QTR1COPE = &QTR1COPE;
  v.QTR1TJOB = &QTR1TJOB;
  v.QTR1TCPE = &QTR1TCPE;
  v.QTR5IOER = &QTR5IOER;
  v.QTR5FINT = &QTR5FINT;
  v.QTR1UFIX = &QTR1UFIX;
  v.QTR1DEAD = &QTR1DEAD;
  v.QTR1MEMO = &QTR1MEMO;
  v.QTR1TMEM = &QTR1TMEM;
  v.QTR1MMCK = &QTR1MMCK;
  v.QTR1AENV = &QTR1AENV;
  v.QTR1AENW = &QTR1AENW;
  v.QTR1GPPS = &QTR1GPPS;
  v.QTR1GPPW = &QTR1GPPW;
  v.QTR1AENR = &argument_service_slot;
  v.QTR1OPAL = &option_letters_slot;
  v.QTR5FCLS = &close_files_slot;
  v.QTR5FCLO = &close_program_files_slot;
  v.QTR1DYNA = &dynamic_call_slot;
  v.QTR1DYNU = &QTR1DYNU;
  v.QTRBSTTF = &QTRBSTTF;
  v.QTR1MSEV = &QTR1MSEV;
  v.QTR1MCLG = &QTR1MCLG;
  v.QTRBVJMP = &QTRBVJMP;
  v.QTRBUJMP = &QTRBUJMP;
  v.QTR1IOBJ = &QTR1IOBJ;
  v.QTR1IORF = &QTR1IORF;
  v.QTR1DOBJ = &QTR1DOBJ;
  v.QTR1ORTB = &QTR1ORTB;
  v.QTR0CFNL = &QTR0CFNL;
  v.QTR1MOBJ = &QTR1MOBJ;
  v.QTR1EXCP = &QTR1EXCP;
  v.QTR2BIND = &QTR2BIND;
  v.QTR2CFMA = &QTR2CFMA;
  v.QTR1DYNC = &QTR1DYNC;
  v.QTR7LKTC = &QTR7LKTC;
  v.QTR1DSYC = &QTR1DSYC;
  v.QTR1ISYC = &QTR1ISYC;
  v.QTR1EVAL = &QTR1EVAL;
  v.QTR1GJDT = &job_date_slot;
  v.QTR1SSCN = &RequestSlot<&QTR1SSCN>::call;
  v.QTR1SSIN = &RequestSlot<&QTR1SSIN>::call;
  v.QTR1SSOT = &RequestSlot<&QTR1SSOT>::call;
  v.QTR1SSER = &syserr_slot;
  v.QTR1CNSL = &RequestSlot<&QTR1CNSL>::call;
  // The slots of other deliverables hold their import stubs.
#define IMPORTED(name)                                                     \
  static_assert(import_index(PCB_VECTOR_SLOT(name)) >= 0, #name);   \
  v.name = kImportStubs[PCB_VECTOR_SLOT(name)]
  IMPORTED(QTR5VSEQ); IMPORTED(QTR5VREL); IMPORTED(QTR5VIXD);
  IMPORTED(QTR5VIOS); IMPORTED(QTR5PTXT); IMPORTED(QTR5XSPS);
  IMPORTED(QTR7DBUG); IMPORTED(QTR7COCN); IMPORTED(QTR7TRCE);
  IMPORTED(QTR5PGDI); IMPORTED(QTR5PCHK); IMPORTED(QTR1SSTR);
  IMPORTED(QTR1SSCT); IMPORTED(QTR7CNTH); IMPORTED(QTR7CNTP);
  IMPORTED(QTR7CONT); IMPORTED(QTR9SQLI); IMPORTED(QTR9OLE0);
  IMPORTED(QTR9OARY); IMPORTED(QTR9TOLE); IMPORTED(QTR9AESV);
  IMPORTED(QTR9OEXP); IMPORTED(QTR9CLIB); IMPORTED(QTR9OCNV);
  IMPORTED(QTR9MVTB); IMPORTED(QTR7EFLT); IMPORTED(QTRBLCKD);
  IMPORTED(QTR5CCTL); IMPORTED(QTR5LWAP); IMPORTED(QTR9RGTP);
  IMPORTED(QTR9GTTP); IMPORTED(QTR5FSID); IMPORTED(QTR5FINF);
  IMPORTED(QTR9BFIN); IMPORTED(QTR9INIT);
  IMPORTED(screen_library);
#undef IMPORTED
  return image;
}

constexpr PCB kInitialImage = make_initial_image();

// Constant-initialized: the record exists, vector and all, before any code of
// the library runs.
constinit PCB process_control_block = kInitialImage;

// The core's own view of the PCB, set at attach and cleared at detach.
PCB* core_pcb = nullptr;

constexpr const char* kStartFailure = "COBOL RUNTIME initilize failure";

// The thread time-out option is read from the process environment only, as
// seconds made of decimal digits; anything else waits without limit.
int32_t thread_timeout_from_environment() {
  constexpr size_t kBufferSize = 32;
  auto value = platform::os::environment_value("@ZEV_SYS_THREAD_TIMEOUT");
  // A value that does not fit the option buffer is not read at all.
  if (!value || value->size() >= kBufferSize) return -1;
  return wait_from_seconds(*value);
}

void attach() {
  PCB* pcb = QTR1PCBD();
  core_pcb = pcb;

  auto version = platform::os::os_version();
  if (!version) {
    char text[128];
    std::snprintf(text, sizeof text, "%s OS-Info CODE=0x%x", kStartFailure, platform::os::last_error());
    fatal_start_failure(pcb, text, false);
  }
  pcb->not_nt_family = version->nt_family ? 0 : 1;
  switch (version->major) {
    case 4: pcb->os_version_class = 1; break;
    case 5: pcb->os_version_class = 0; break;
    case 6: pcb->os_version_class = 2; break;
    default: break;
  }

  auto slot = platform::os::thread_slot_allocate();
  if (!slot) {
    char text[128];
    std::snprintf(text, sizeof text, "%s TLS CODE=0x%x", kStartFailure, platform::os::last_error());
    fatal_start_failure(pcb, text, pcb->not_nt_family == 0);
  }
  pcb->tls_index = *slot;

  // The Japanese product is the one whose system code page is Shift-JIS.
  pcb->product_kind = platform::os::ansi_code_page() == 932 ? 2 : 1;
  pcb->product_edition = 64;

  pcb->vector.QTR1SSYC(pcb, SSYC_CREATE, 0, nullptr);
  pcb->thread_timeout = thread_timeout_from_environment();
  pcb->vector.QTR0LCSG(pcb, 16, nullptr);
}

void detach() {
  PCB* pcb = core_pcb;
  if (pcb == nullptr) return;
  if ((pcb->process_flags & PCB_PROC_ABNORMAL_END) == 0) {
    pcb->state_flags |= PCB_STATE_DETACHING;
    if (pcb->vector.QTR1TCPE != nullptr) pcb->vector.QTR1TCPE(pcb);
  }
  pcb->vector.QTR1SSYC(pcb, SSYC_CLOSE, 0, nullptr);
  platform::os::thread_slot_free(pcb->tls_index);
  // The language libraries stay for the life of the process; an unload of
  // runcore ends that life as far as runcore knows.
  pcb->vector.QTR0LCSG(pcb, 4, nullptr);
  release_imports();
  core_pcb = nullptr;
}

// The library's entry routine: loading runcore attaches it to the process,
// unloading (or the end of the process) detaches it.
__attribute__((constructor)) void on_library_load() { QTR1CCPE(0); }
__attribute__((destructor)) void on_library_unload() { QTR1CCPE(4); }

}  // namespace

PCB* attached_pcb() { return core_pcb; }

const PCB& initial_pcb_image() { return kInitialImage; }

void fatal_start_failure(PCB* /*pcb*/, std::string_view text, bool topmost) {
  platform::os::message_box(text, "COBOL", {platform::os::BoxButtons::kOk, platform::os::BoxIcon::kError, topmost});
  platform::os::exit_process(255);
}

}  // namespace runcore

PCB* QTR1PCBD(void) { return &runcore::process_control_block; }

int32_t QTR1CCPE(int32_t code) {
  switch (code) {
    case 0:
    case 2:
      runcore::attach();
      return 1;
    case 4:
      runcore::detach();
      return 1;
    default:
      return 0;
  }
}

PCB* QTR1DLLE(uint32_t /*ignored*/, const uint32_t* word) {
  PCB* pcb = QTR1PCBD();
  if ((pcb->state_flags & PCB_STATE_FIRST_ENTRY) == 0 && word != nullptr) pcb->dlle_word = *word;
  return pcb;
}
