// The binding of the PDF library pair by module id, the version's
// capabilities and the lock routines around library calls.
#include <cstring>

#include "forms/engine/pdf/pdf_device.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

// Loads two libraries, resolves their entries into one table on the device and adapts the session
// to the version found. zqpdf_LoadPdf has to come first, since zqpdf_apply_version calls an entry
// from that table. The version then decides the capability bits, which the bar code steps read,
// and whether library calls are serialised. zqpdf_FreePdf undoes the loading, also after a load
// that stopped halfway.
constexpr int32_t kStartLibraryId = 34;
constexpr int32_t kDrawingLibraryId = 35;
constexpr uint32_t kUnserialisedVersion = 6010;

bool required(int entry) {
  // Loading fails only without one of these; other entries may stay null, so a caller has to check
  // them before use.
  return entry == kPdfInitF || entry == kPdfBpag || entry == kPdfEpag || entry == kPdfMoji || entry == kPdfGogo ||
         entry == kPdfQFontInfo;
}

// With a library older than 6010 the calls of all sessions of the process
// are serialised under API lock 0.
void serialise() { ExZqModLockThread(0); }
void release_serial() { ExZqModUnlockThread(0); }
// Fills the lock pointers when no serialising is needed, so that they still point to a routine.
void no_lock() {}

}  // namespace

ModHandle pdf_load_module(ZqErrCtx* ctx, Ditbl* ditbl, int32_t id, uint32_t code, const char* routine) {
  uint32_t error = 0;
  const char* name = ExZqModGetName(ditbl->module, id);
  // An id without a name counts as a failed load, reported with error 0.
  ModHandle module = name != nullptr && *name != '\0' ? ExZqModLoad(name, &error) : nullptr;
  if (module == nullptr) stream_failure(ctx, code, __FILE__, __LINE__, routine, "ExZqModLoad", error);
  return module;
}

// Indexed by PdfEntry, so the order must follow that enumeration. The strings serve both for the
// address lookup and as callee names in failures.
const char* const kPdfEntryNames[kPdfEntryCount] = {
    "META2PDF_initF", "META2PDF_initFL", "META2PDF_bpag", "META2PDF_epag", "META2PDF_moji", "META2PDF_gogo",
    "META2PDF_QFontInfo", "META2PDF_date", "META2PDF_cmnt", "META2PDF_size", "META2PDF_titl", "META2PDF_sbtt",
    "META2PDF_autr", "META2PDF_bovp", "META2PDF_eovp", "META2PDF_doov", "META2PDF_yjov", "META2PDF_lnes",
    "META2PDF_arcl", "META2PDF_carc", "META2PDF_ecll", "META2PDF_cecl", "META2PDF_rect", "META2PDF_plgn",
    "META2PDF_eimg", "META2PDF_fimg", "META2PDF_bcde", "META2PDF_mbcd", "META2PDF_read", "META2PDF_bcdeGetFunc",
    "META2PDF_bcdeQuery", "META2PDF_version", "META2PDF_arctocurve", "META2PDF_path", "META2PDF_moji2",
    "META2PDF_QFontInfo2", "META2PDF_Qgogo", "META2PDF_olol", "META2PDF_ddxy", "META2PDF_fimm", "META2PDF_v80kab",
    "META2PDF_20cai", "META2PDF_eancvsadj", "META2PDF_link", "META2PDF_mbcdQuery", "META2PDF_QFontInfo3",
    "META2PDF_QRQR"};

int32_t zqpdf_LoadPdf(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device) {
  device->libraries[0] = pdf_load_module(ctx, ditbl, kStartLibraryId, result_code("9H", 0x0E10), "zqfpdf_LoadPdfLib");
  // A failure here or further on leaves what was loaded in the device, for zqpdf_FreePdf to
  // release.
  if (device->libraries[0] == nullptr) return -1;
  device->libraries[1] = pdf_load_module(ctx, ditbl, kDrawingLibraryId, result_code("9H", 0x0E11), "zqfpdf_LoadPdfLib");
  if (device->libraries[1] == nullptr) return -1;
  // The second text entry replaces the first only for text modes 0 and 1.
  const bool second_text = ditbl->pdf.text_mode <= 1;
  for (int entry = 0; entry < kPdfEntryCount; ++entry) {
    if (entry == kPdfMoji2 && !second_text) continue;
    uint32_t error = 0;
    // The first two names come from the start library, the rest from the drawing library.
    ModHandle module = device->libraries[entry <= kPdfInitFL ? 0 : 1];
    device->entries[entry] = ExZqModGetAddress(module, kPdfEntryNames[entry], &error);
    if (device->entries[entry] == nullptr && required(entry)) {
      stream_failure(ctx, result_code("9H", 0x0E13), __FILE__, __LINE__, "zqpdf_GetPdfAdr", kPdfEntryNames[entry],
                     error);
      return -1;
    }
  }
  // Text goes through the second entry whenever it was resolved, and through the required first
  // one otherwise.
  device->text_entry = device->entries[kPdfMoji2] != nullptr ? kPdfMoji2 : kPdfMoji;
  return 0;
}

void zqpdf_FreePdf(PdfDevtbl* device) {
  for (ModHandle& module : device->libraries) {
    if (module != nullptr) ExZqModUnload(module);
    module = nullptr;
  }
  // The addresses point into the unloaded libraries, so they are cleared with them.
  std::memset(device->entries, 0, sizeof device->entries);
}

bool zqpdf_version_caps(StreamOutput& out, uint32_t version) {
  // The steps add up and bits are only set, not cleared: version 7010 also gets those of 5020,
  // 6010 and 6020.
  if (version >= 5020) {
    out.caps3 |= 0x0080;
    out.caps1 |= 0x0300;
    out.caps5 |= 0x0800;
  }
  if (version >= 6010) {
    out.image_kind |= 0x06;
    out.caps3 |= kCaps3TwoDimensional;
  }
  if (version >= 6020) out.caps1_option |= 0x04;
  if (version >= 7010) {
    out.caps1_option |= 0x10;
    out.image_kind |= 0x08;
  }
  if (version >= 8010) out.caps1_option |= 0x40;
  // The bit that pdf_newer_library tests.
  if (version >= 9010) out.caps1_option |= 0x80;
  if (version >= 10010) out.after_last |= 0x01;
  // Version 0, meaning unknown, is below the limit too and is therefore serialised.
  return version < kUnserialisedVersion;
}

uint32_t zqpdf_apply_version(Ditbl* ditbl, PdfDevtbl* device) {
  // Stays 0 when the library has no version entry, which gives no capabilities and serialised
  // calls.
  uint32_t version = 0;
  auto entry = reinterpret_cast<Meta2PdfVersion>(device->entries[kPdfVersion]);
  if (entry != nullptr) {
    uint16_t major = 0;
    uint16_t minor = 0;
    // Taken directly, because whether this library needs the lock is known only after the call.
    serialise();
    entry(&major, &minor);
    release_serial();
    // Major 60 and minor 10 give 6010.
    version = major * 100u + minor;
  }
  const bool serialised = zqpdf_version_caps(ditbl->prinf->stream_output, version);
  device->lock = serialised ? serialise : no_lock;
  device->unlock = serialised ? release_serial : no_lock;
  return version;
}

// Turns serialising on regardless of the version.
void zqpdf_serialise(PdfDevtbl* device) {
  device->lock = serialise;
  device->unlock = release_serial;
}

int32_t pdf_call_failure(ZqErrCtx* ctx, int32_t result, uint32_t detail, const char* source, int32_t line,
                         const char* routine, PdfEntry entry) {
  // Unlike pdf_bar_failure, this gives -2 no code of its own; it ends as "9M" with the one detail
  // passed.
  const uint32_t code = result == -4   ? result_code("18", detail)
                        : result == -3 ? result_code("21", detail)
                                       : result_code("9M", detail);
  stream_failure(ctx, code, source, line, routine, kPdfEntryNames[entry], static_cast<uint32_t>(result));
  return -1;
}

}  // namespace formengine
