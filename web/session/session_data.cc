/*
 * Copies a program's item into the session and out again, in the same request or a later one. Both
 * entries go through run_entry to with_session, which holds the session's data lock around the one
 * helper that the data kind selects. The session has a single buffer on a private heap, holding
 * either the group's bytes or one counted OBJECT_REFERENCE.
 */
#include "web/session/session_data.h"

#include <cstring>
#include <mutex>

#include "web/frame/entry_frame.h"
#include "web/services/messages.h"
#include "web/services/private_heaps.h"
#include "web/session/session_objects.h"
#include "web/session/session_record.h"
#include "web/session/session_table.h"

namespace websub {
namespace {

constexpr uint32_t kLengthLimit = 999999999;

// Runs `body` on the request's session with its data lock held; 7500 when
// the request has none (or it was ended).
template <typename Body>
int32_t with_session(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, Body&& body) {
  auto* session = static_cast<WBSUB_SESSION*>(area->session);
  if (session == nullptr) return entry_failure(work, area, WBSUB_NO_SESSION);
  std::lock_guard data(session->timer->data_lock);
  // Read under the data lock: end_session sets the flag while holding the same lock, so a body
  // cannot start on data already released.
  if (session->timer->ended) return entry_failure(work, area, WBSUB_NO_SESSION);
  return body(session);
}

// Kind "0": the length field, 0 and negative refused, above the limit cut.
int32_t set_group(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, WBSUB_SESSION* session, const void* item) {
  WBSUB_TRACE(work, "setSessionDataForGroupItem start", 99);
  if (work->WBSUB_SESSION_DATA_LENGTH <= 0) return entry_failure(work, area, WBSUB_SESSION_LENGTH_ZERO);
  uint32_t length = uint32_t(work->WBSUB_SESSION_DATA_LENGTH);
  // A length of 1000000000 is stored as 999999999 bytes; the code is a warning, and the copy still
  // goes on.
  if (length > kLengthLimit) {
    report_code(work, WBSUB_SESSION_LENGTH_CUT);
    work->WBSUB_RESULT = WBSUB_SESSION_LENGTH_CUT;
    length = kLengthLimit;
  }
  // A buffer of the same length is reused. Otherwise the new one is obtained before the old one
  // goes, so running out of memory leaves the earlier data in place.
  if (session->data == nullptr || uint32_t(session->data_length) != length) {
    platform::os::Heap* heap = nullptr;
    void* buffer = WBSUB_ALLOC_PRIVATE(work, &heap, length);
    if (buffer == nullptr) return entry_failure(work, area, WBSUB_OUT_OF_MEMORY);
    release_session_data(session);
    session->data_heap = heap;
    session->data = buffer;
    session->data_length = int32_t(length);
  }
  std::memcpy(session->data, item, length);
  WBSUB_TRACE(work, "setSessionDataForGroupItem end", 99);
  return 0;
}

int32_t set_object(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, WBSUB_SESSION* session, const void* item) {
  const auto& reference = *static_cast<const OBJECT_REFERENCE*>(item);
  if (!is_object_instance(reference)) return entry_failure(work, area, WBSUB_SESSION_NOT_OBJECT);
  platform::os::Heap* heap = nullptr;
  auto* copy = static_cast<OBJECT_REFERENCE*>(WBSUB_ALLOC_PRIVATE(work, &heap, sizeof(OBJECT_REFERENCE)));
  if (copy == nullptr) return entry_failure(work, area, WBSUB_OUT_OF_MEMORY);
  *copy = reference;
  // Counted before the old reference is given back: storing the same object again could otherwise
  // bring its count to 0 and delete it in between.
  count_reference(reference);
  release_session_data(session);
  session->data_heap = heap;
  session->data = copy;
  return 0;
}

int32_t get_group(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, WBSUB_SESSION* session, void* item) {
  WBSUB_TRACE(work, "getSessionDataForGroupItem start", 99);
  // The lengths must be equal: 100 stored bytes cannot be read with 80. After a cut the program
  // must ask with 999999999.
  if (work->WBSUB_SESSION_DATA_LENGTH != session->data_length) {
    return entry_failure(work, area, WBSUB_SESSION_LENGTH_DIFFERS);
  }
  std::memcpy(item, session->data, size_t(session->data_length));
  WBSUB_TRACE(work, "getSessionDataForGroupItem end", 99);
  return 0;
}

int32_t get_object(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, WBSUB_SESSION* session, void* item) {
  auto& target = *static_cast<OBJECT_REFERENCE*>(item);
  // Overwriting a reference in use would lose its count, so the target must come in null. The
  // count added below is the program's own; the session keeps its one.
  if (target.header != nullptr) return entry_failure(work, area, WBSUB_SESSION_REFERENCE_NOT_NULL);
  target = *static_cast<const OBJECT_REFERENCE*>(session->data);
  count_reference(target);
  return 0;
}

}  // namespace

int32_t set_session_data_entry(WBSUB_WORK_AREA* work, void* item) {
  return run_entry(work, "WBSUB_SET_SESSION_DATA", [item](WBSUB_WORK_AREA* w, WBSUB_INTERNAL_AREA* area) {
    return with_session(w, area, [&](WBSUB_SESSION* session) {
      return session->data_kind == '0' ? set_group(w, area, session, item) : set_object(w, area, session, item);
    });
  });
}

int32_t get_session_data_entry(WBSUB_WORK_AREA* work, void* item) {
  return run_entry(work, "WBSUB_GET_SESSION_DATA", [item](WBSUB_WORK_AREA* w, WBSUB_INTERNAL_AREA* area) {
    return with_session(w, area, [&](WBSUB_SESSION* session) {
      // Tested before the helper is chosen, since both helpers read through session->data.
      if (session->data == nullptr) return entry_failure(w, area, WBSUB_SESSION_NO_DATA);
      return session->data_kind == '0' ? get_group(w, area, session, item) : get_object(w, area, session, item);
    });
  });
}

}  // namespace websub
