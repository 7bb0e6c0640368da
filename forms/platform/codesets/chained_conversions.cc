// The chained converter entries: two leaves through the intermediate area
// of the context, UCS-2 in the platform order between them.
#include "forms/platform/codesets/conversion_leaves.h"
#include "forms/platform/codesets/chained_paths.h"
#include "forms/platform/text_services.h"

namespace printplatform {

// The substitution stays unnamed because neither leaf takes one; the parameter is there so that
// the function fits Path.
int32_t system_to_utf8(ExZqTbl* context, const uint8_t* source, size_t length, Substitution, Output out,
                       Counts& counts) {
  // Both leaves get native order true, so the second reads units as the first wrote them: U+0041
  // lies in the area as 41 00. For the one-byte source "A" the area holds two bytes, yet consumed
  // is 1, being the first leaf's count of source bytes.
  return chained(
      context, length, counts, [&](Output area, Counts& c) { return system_to_ucs2(source, length, true, area, c); },
      [&](const uint8_t* ucs2, size_t n, Counts& c) { return ucs2_to_utf8(context, ucs2, n, true, out, c); });
}

int32_t system_to_extended(ExZqTbl* context, const uint8_t* source, size_t length, Substitution, Output out,
                           Counts& counts) {
  // The area belongs to the context, so two conversions on one context must not overlap in time:
  // one would overwrite the other's units.
  return chained(
      context, length, counts, [&](Output area, Counts& c) { return system_to_ucs2(source, length, true, area, c); },
      [&](const uint8_t* ucs2, size_t n, Counts& c) { return ucs2_to_extended(context, ucs2, n, true, out, c); });
}

int32_t extended_to_utf8(ExZqTbl* context, const uint8_t* source, size_t length, Substitution, Output out,
                         Counts& counts) {
  // The second leaf runs even after an error in the first, on the units counted as produced. If
  // the first gives -2 and the second 0, the result is -2 and the counts still describe the
  // output; a second result of -4 would replace the -2.
  return chained(
      context, length, counts,
      [&](Output area, Counts& c) { return extended_to_ucs2(context, source, length, true, area, c); },
      [&](const uint8_t* ucs2, size_t n, Counts& c) { return ucs2_to_utf8(context, ucs2, n, true, out, c); });
}

int32_t extended_to_system(ExZqTbl* context, const uint8_t* source, size_t length, Substitution substitution,
                           Output out, Counts& counts) {
  // The substitution goes to the second leaf, as extended_to_ucs2 takes none.
  return chained(
      context, length, counts,
      [&](Output area, Counts& c) { return extended_to_ucs2(context, source, length, true, area, c); },
      [&](const uint8_t* ucs2, size_t n, Counts& c) { return ucs2_to_system(ucs2, n, true, substitution, out, c); });
}

int32_t utf8_to_extended(ExZqTbl* context, const uint8_t* source, size_t length, Substitution substitution,
                         Output out, Counts& counts) {
  return chained(
      context, length, counts,
      [&](Output area, Counts& c) {
        // Substitution has to happen in this step, since ucs2_to_extended takes none.
        return utf8_to_ucs2_substituting(source, length, true, substitution, area, c);
      },
      [&](const uint8_t* ucs2, size_t n, Counts& c) { return ucs2_to_extended(context, ucs2, n, true, out, c); });
}

int32_t utf8_to_system(ExZqTbl* context, const uint8_t* source, size_t length, Substitution substitution,
                       Output out, Counts& counts) {
  // Both leaves get the same substitution, so it can come into play at either step.
  return chained(
      context, length, counts,
      [&](Output area, Counts& c) {
        return utf8_to_ucs2_substituting(source, length, true, substitution, area, c);
      },
      [&](const uint8_t* ucs2, size_t n, Counts& c) { return ucs2_to_system(ucs2, n, true, substitution, out, c); });
}

}  // namespace printplatform

using namespace printplatform;

namespace {

// Both count words are written whatever the path returns, so neither pointer may be null.
int32_t run_entry(Path path, ExZqTbl* context, uint8_t* target, const uint8_t* source, int32_t length,
                  const uint8_t* substitution, int32_t substitution_length, uint32_t* produced, uint32_t* consumed) {
  Counts counts;
  // A length of 0 or less gives an empty Substitution; cast directly, -1 would become the largest
  // size_t.
  const Substitution given{substitution, substitution_length > 0 ? static_cast<size_t>(substitution_length) : 0};
  // A source length of 0 or less makes the path return 0 with both counts 0 and the target
  // untouched, without even a terminator. kUnbounded gives the leaves no limit to check, so the
  // caller must supply room for the whole result and its terminator.
  const int32_t r = path(context, source, length > 0 ? static_cast<size_t>(length) : 0, given,
                         Output{target, kUnbounded}, counts);
  *produced = counts.produced;
  *consumed = counts.consumed;
  return r;
}

}  // namespace

#define CHAINED_ENTRY(entry, path)                                                                              \
  PRINTPLATFORM_API int32_t entry(ExZqTbl* context, uint8_t* target, const uint8_t* source, int32_t length,     \
                                  const uint8_t* substitution, int32_t substitution_length, uint32_t* produced, \
                                  uint32_t* consumed) {                                                         \
    return run_entry(path, context, target, source, length, substitution, substitution_length, produced,        \
                     consumed);                                                                                 \
  }
CHAINED_ENTRY(ExZqCodStrExtUniToUTF8, extended_to_utf8)
CHAINED_ENTRY(ExZqCodStrSysToUTF8, system_to_utf8)
CHAINED_ENTRY(ExZqCodStrExtUniToSys, extended_to_system)
CHAINED_ENTRY(ExZqCodStrSysToExtUni, system_to_extended)
CHAINED_ENTRY(ExZqCodStrUTF8ToExtUni, utf8_to_extended)
CHAINED_ENTRY(ExZqCodStrUTF8ToSys, utf8_to_system)
#undef CHAINED_ENTRY

// Extended Unicode to Shift JIS, EUC and the EBCDIC sets is not provided:
// one entry under four names that writes nothing and gives -1.
PRINTPLATFORM_API int32_t ExZqCodStrExtUniToSJIS(ExZqTbl*, uint8_t*, const uint8_t*, int32_t, const uint8_t*, int32_t,
                                                 uint32_t*, uint32_t*) {
  // The count words are not set here, so a caller must test the result before reading them.
  return kNotProvided;
}
// An alias needs its target defined in the same translation unit under exactly this symbol name,
// so the function above must stay here with C linkage.
extern "C" __attribute__((visibility("default"), alias("ExZqCodStrExtUniToSJIS"))) int32_t ExZqCodStrExtUniToEUC(
    ExZqTbl*, uint8_t*, const uint8_t*, int32_t, const uint8_t*, int32_t, uint32_t*, uint32_t*);
extern "C" __attribute__((visibility("default"), alias("ExZqCodStrExtUniToSJIS"))) int32_t ExZqCodStrExtUniToEBCK(
    ExZqTbl*, uint8_t*, const uint8_t*, int32_t, const uint8_t*, int32_t, uint32_t*, uint32_t*);
extern "C" __attribute__((visibility("default"), alias("ExZqCodStrExtUniToSJIS"))) int32_t ExZqCodStrExtUniToEBCA(
    ExZqTbl*, uint8_t*, const uint8_t*, int32_t, const uint8_t*, int32_t, uint32_t*, uint32_t*);
