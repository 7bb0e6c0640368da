/*
 * Carries a session from its start through later requests to its end. A start makes the record,
 * its timer and its key, enters it in the shared table and prepares the cookie that
 * session_cookie_line sends. A later request's cookie leads WBSUB_ATTACH_SESSION back to the
 * record, and the timer is cancelled until detach_session lets the last request go. The timer's
 * holders count tells how many requests use the record; the last of them frees an ended session.
 * Where both locks are held together, the data lock is taken before the timer's lock.
 */
#include "web/session/session_entries.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>

#include "platform/net/address_lookup.h"

#include "web/frame/binding.h"
#include "web/frame/entry_frame.h"
#include "web/frame/request_lifecycle.h"
#include "web/request/request_headers.h"
#include "web/services/keyed_list.h"
#include "web/services/messages.h"
#include "web/services/private_heaps.h"
#include "web/services/text_routines.h"
#include "web/session/session_cookie.h"
#include "web/session/session_table.h"
#include "web/session/session_timer.h"

namespace websub {
namespace {

constexpr uint32_t kTimeoutLimit = 999999;

// The session cookie name, built once per process from the host's first
// IPv4 address and the server's port.
std::mutex& name_lock() {
  static std::mutex lock;
  return lock;
}

// The host's first IPv4 address, in network order, as the resolver gives it.
bool host_address(uint8_t address[4]) {
  const std::optional<platform::net::LocalHost> host = platform::net::local_host();
  if (!host) return false;
  std::memcpy(address, &host->address, 4);
  return true;
}

bool make_cookie_name(WBSUB_WORK_AREA* work, WBSUB_PROCESS_BLOCK* block) {
  std::lock_guard guard(name_lock());
  // The first byte tells whether the name is built. A failure leaves it NUL, so the next start
  // tries again; a thread that waited for the lock finds the name ready.
  if (block->session_cookie_name[0] != '\0') return true;
  std::string port;
  uint8_t address[4];
  if (current_binding().request_fact(work, 'G', &port) != 0 || !host_address(address)) return false;
  std::string name = session_cookie_name(address, uint16_t(WBSUB_LEADING_NUMBER(port.c_str())));
  name.copy(block->session_cookie_name, sizeof block->session_cookie_name);
  return true;
}

std::string_view cookie_name(const WBSUB_PROCESS_BLOCK* block) {
  return {block->session_cookie_name, kSessionCookieNameLength};
}

// The request's User-Agent, NUL-padded to 128 bytes; false when it cannot be read.
bool read_user_agent(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, char (&agent)[128]) {
  std::memset(agent, 0, sizeof agent);
  std::string value;
  // A missing header counts as an empty agent and not as an error, so the detailed code from
  // before the read is put back.
  const int32_t saved = area->detailed_code;
  const int32_t result = WBSUB_READ_REQUEST_HEADER(work, "User-Agent", &value);
  const bool absent = result != 0 && area->detailed_code == WBSUB_HEADER_ABSENT;
  area->detailed_code = saved;
  if (result != 0 && !absent) return false;
  // Longer agents are cut at 128 bytes. Start and attach both read through here, so the cut forms
  // still compare equal.
  value.copy(agent, sizeof agent);
  return true;
}

// The request's session; null when it has none or another request ended it.
WBSUB_SESSION* attached(WBSUB_INTERNAL_AREA* area) {
  auto* session = static_cast<WBSUB_SESSION*>(area->session);
  if (session == nullptr) return nullptr;
  std::lock_guard held(session->timer->lock);
  return session->timer->ended ? nullptr : session;
}

// Swapping the halves and XORing lose nothing, so two thread numbers cannot give one key under the
// same k1. Thread 0x00001234 becomes 0x12340000 before the XOR.
uint32_t key_of_thread(uint32_t k1, uint32_t thread_id) { return k1 ^ ((thread_id << 16) | (thread_id >> 16)); }

// Undoes a start that failed after its record was made.
int32_t abandon_start(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, WBSUB_SESSION* session, bool inserted,
                      int32_t code) {
  WBSUB_STOP_SESSION_TIMER(session);
  // When the insert itself failed, the key may belong to another session's entry, which must stay.
  if (inserted) shared_table_remove(existing_session_table(), session->key);
  free_session(session);
  area->session = nullptr;
  return entry_failure(work, area, code);
}

// The timeout field read as an unsigned number: above the limit (a
// negative value too) the limit is used and 7604 reported.
uint32_t bounded_timeout(WBSUB_WORK_AREA* work) {
  // -1 reads as 4294967295 and becomes 999999. Zero would pass through, so the callers refuse it
  // first.
  uint32_t timeout = uint32_t(work->WBSUB_SESSION_TIMEOUT);
  if (timeout <= kTimeoutLimit) return timeout;
  report_code(work, WBSUB_SESSION_TIMEOUT_CUT);
  work->WBSUB_RESULT = WBSUB_SESSION_TIMEOUT_CUT;
  return kTimeoutLimit;
}

int32_t start_session(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  if (area->session != nullptr) return entry_failure(work, area, WBSUB_SESSION_ALREADY);
  // The cookie goes out as a header line, so no session can start once the headers are written.
  if (area->header_output == '0') return entry_failure(work, area, WBSUB_SESSION_HEADER_WRITTEN);
  const char kind = work->WBSUB_SESSION_DATA_KIND;
  if (kind != '0' && kind != '1') return entry_failure(work, area, WBSUB_SESSION_BAD_KIND);
  if (work->WBSUB_SESSION_TIMEOUT == 0) return entry_failure(work, area, WBSUB_SESSION_TIMEOUT_ZERO);
  const uint32_t timeout = bounded_timeout(work);
  WBSUB_PROCESS_BLOCK* block = process_block();
  WBSUB_SHARED_TABLE* table = block ? session_table() : nullptr;
  if (table == nullptr) return entry_failure(work, area, WBSUB_SESSION_TABLE_FAILED);
  platform::os::Heap* heap = nullptr;
  auto* session = static_cast<WBSUB_SESSION*>(WBSUB_ALLOC_PRIVATE(work, &heap, sizeof(WBSUB_SESSION)));
  if (session == nullptr) return entry_failure(work, area, WBSUB_OUT_OF_MEMORY);
  session->own_heap = heap;
  session->data_kind = kind;
  session->timeout = int32_t(timeout);
  session->timer = new (std::nothrow) SessionTimer;
  if (session->timer == nullptr) {
    destroy_private_heap(heap);
    return entry_failure(work, area, WBSUB_OUT_OF_MEMORY);
  }
  session->timer->holders = 1;
  area->session = session;
  // The timer must be started first, because the key is made from its thread's number.
  if (WBSUB_START_SESSION_TIMER(session) != kTimerOk) {
    return abandon_start(work, area, session, false, WBSUB_SESSION_TIMER_FAILED);
  }
  session->key = key_of_thread(block->key_words[0], session->timer->thread_id);
  // A key still in the table belongs to a stale record: the start is refused.
  if (shared_table_insert(table, session->key, session) != 0) {
    return abandon_start(work, area, session, false, WBSUB_OUT_OF_MEMORY);
  }
  std::string address;
  std::string value;
  // Tested from left to right, stopping at the first failure; an empty identifier means that no
  // random words were had. The record is in the table by now, so abandon_start must take it out.
  if (!read_user_agent(work, area, session->user_agent) || !make_cookie_name(work, block) ||
      current_binding().request_fact(work, 'C', &address) != 0 ||
      (value = WBSUB_MAKE_SESSION_ID(client_address_word(address), session->key, block->key_words)).empty()) {
    return abandon_start(work, area, session, true, WBSUB_SESSION_COOKIE_FAILED);
  }
  value.copy(session->cookie_value, sizeof session->cookie_value);
  char id[16];
  // The key is shown as a signed number: 42 gives "0000000042", while -2147483648 takes 11
  // characters. The text goes to the right end of the id, with '0' in the places before it.
  std::snprintf(id, sizeof id, "%010ld", long(int32_t(session->key)));
  std::memset(session->id, '0', sizeof session->id);
  const size_t id_length = std::strlen(id);
  std::memcpy(session->id + sizeof session->id - id_length, id, id_length);
  return 0;
}

// Lets go of the request's hold; the last holder of an ended session frees it.
void let_go(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, bool resume) {
  auto* session = static_cast<WBSUB_SESSION*>(area->session);
  area->session = nullptr;
  SessionTimer* timer = session->timer;
  bool last, ended;
  {
    // The count and the flag are taken in one locked step, so two requests leaving together cannot
    // both see themselves as the last. The guard's block closes before free_session, because the
    // mutex belongs to the session's timer.
    std::lock_guard held(timer->lock);
    last = --timer->holders == 0;
    ended = timer->ended;
  }
  if (last && ended) {
    free_session(session);
  } else if (last && resume && WBSUB_RESUME_SESSION_TIMER(session) != kTimerOk) {
    report_code(work, WBSUB_SESSION_RESUME_FAILED);
    work->WBSUB_RESULT = WBSUB_SESSION_RESUME_FAILED;
  }
}

int32_t end_session(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  WBSUB_SESSION* session = attached(area);
  if (session == nullptr) return entry_failure(work, area, WBSUB_NO_SESSION);
  if (area->header_output == '0') return entry_failure(work, area, WBSUB_END_HEADER_WRITTEN);
  {
    std::lock_guard data(session->timer->data_lock);
    // Out of the table first, so that no further request finds the session while it is taken down.
    // Requests that already hold it learn of the end through the ended flag.
    shared_table_remove(existing_session_table(), session->key);
    release_session_data(session);
    WBSUB_STOP_SESSION_TIMER(session);
    std::lock_guard held(session->timer->lock);
    session->timer->ended = true;
  }
  // Kept in the request's area, because session_cookie_line needs the name after the request has
  // let go of the session.
  if (WBSUB_PROCESS_BLOCK* block = process_block()) {
    std::memcpy(area->ended_session_cookie, block->session_cookie_name, sizeof area->ended_session_cookie);
  }
  // Called after both guards are released, since it may free the session whose mutexes they lock.
  let_go(work, area, false);
  return 0;
}

int32_t alter_timeout(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  WBSUB_SESSION* session = attached(area);
  if (session == nullptr) return entry_failure(work, area, WBSUB_NO_SESSION);
  if (work->WBSUB_SESSION_TIMEOUT == 0) return entry_failure(work, area, WBSUB_ALTER_TIMEOUT_ZERO);
  const uint32_t timeout = bounded_timeout(work);
  std::lock_guard held(session->timer->lock);
  session->timeout = int32_t(timeout);
  return 0;
}

int32_t session_info(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  std::memset(work->WBSUB_SESSION_ID, 0, sizeof work->WBSUB_SESSION_ID);
  WBSUB_SESSION* session = attached(area);
  // Having no session is an answer here, not an error: the flag is '0', the other fields are
  // cleared and 0 is returned.
  if (session == nullptr) {
    work->WBSUB_SESSION_FLAG = '0';
    work->WBSUB_SESSION_DATA_KIND = '\0';
    work->WBSUB_SESSION_DATA_LENGTH = 0;
    work->WBSUB_SESSION_TIMEOUT = 0;
    return 0;
  }
  std::lock_guard data(session->timer->data_lock);
  work->WBSUB_SESSION_FLAG = '1';
  std::memcpy(work->WBSUB_SESSION_ID, session->id, sizeof session->id);
  work->WBSUB_SESSION_DATA_KIND = session->data_kind;
  work->WBSUB_SESSION_DATA_LENGTH = session->data_length;
  work->WBSUB_SESSION_TIMEOUT = session->timeout;
  return 0;
}

// Removes the session cookie from the request's cookies, so the cookie
// entries never see it.
void remove_request_cookie(WBSUB_INTERNAL_AREA* area, std::string_view name) {
  // Deletes until none is found, as a request may carry the name more than once.
  while (keyed_list_delete_key(area->WBSUB_REQUEST_COOKIES, name.data(), int32_t(name.size()), 1) == 0) {
  }
}

void refuse_attach(WBSUB_WORK_AREA* work, int32_t code) {
  report_code(work, code);
  work->WBSUB_RESULT = code;
}

}  // namespace

int32_t start_session_entry(WBSUB_WORK_AREA* work) { return run_entry(work, "WBSUB_START_SESSION", &start_session); }
int32_t end_session_entry(WBSUB_WORK_AREA* work) { return run_entry(work, "WBSUB_END_SESSION", &end_session); }
int32_t alter_session_timeout_entry(WBSUB_WORK_AREA* work) {
  return run_entry(work, "WBSUB_ALTER_SESSION_TIMEOUT", &alter_timeout);
}
int32_t session_info_entry(WBSUB_WORK_AREA* work) {
  return run_entry(work, "WBSUB_GET_SESSION_INFO", &session_info);
}

void WBSUB_ATTACH_SESSION(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  WBSUB_PROCESS_BLOCK* block = process_block();
  WBSUB_SHARED_TABLE* table = existing_session_table();
  // An empty name means that no start has built a cookie name yet, so there is nothing to look
  // for.
  if (block == nullptr || table == nullptr || block->session_cookie_name[0] == '\0') return;
  const std::string_view name = cookie_name(block);
  WBSUB_KEYED_ENTRY* cookie = keyed_list_find_key(area->WBSUB_REQUEST_COOKIES, name.data(), int32_t(name.size()), 1);
  if (cookie == nullptr) return;
  // Copied before the entry is deleted; the deletion comes before the checks, so a refused cookie
  // is hidden from the program as well.
  const std::string value(cookie->value, size_t(cookie->value_length));
  remove_request_cookie(area, name);
  if (value.size() != kSessionCookieValueLength) return refuse_attach(work, WBSUB_SESSION_COOKIE_REFUSED);
  std::optional<uint32_t> key = session_key_of(value, block->key_words);
  if (!key) return refuse_attach(work, WBSUB_SESSION_COOKIE_REFUSED);
  // A key that is not in the table, as after an end, leaves the request without a session and
  // reports nothing. Once the entry is held, each way out below must release it.
  if (shared_table_find_and_hold(table, *key) != 0) return;
  auto* session = static_cast<WBSUB_SESSION*>(shared_table_get(table, *key));
  char agent[128];
  const bool agent_read = read_user_agent(work, area, agent);
  // The key just finds the record. The whole value, random words included, and the User-Agent must
  // agree with what the start stored.
  if (!agent_read || std::memcmp(agent, session->user_agent, sizeof agent) != 0 ||
      !same_in_constant_time(value, std::string_view(session->cookie_value, sizeof session->cookie_value))) {
    shared_table_release(table, *key);
    return refuse_attach(work, WBSUB_SESSION_COOKIE_REFUSED);
  }
  {
    // Counted as a holder while the table entry is still held, so one hold or the other covers the
    // record throughout.
    std::lock_guard held(session->timer->lock);
    ++session->timer->holders;
  }
  area->session = session;
  if (WBSUB_CANCEL_SESSION_TIMER(session) != kTimerOk) refuse_attach(work, WBSUB_SESSION_CANCEL_FAILED);
  shared_table_release(table, *key);
}

void detach_session(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  if (area->session != nullptr) let_go(work, area, true);
}

std::string session_cookie_line(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  std::string line;
  WBSUB_SESSION* session = attached(area);
  WBSUB_PROCESS_BLOCK* block = process_block();
  if (block == nullptr) return line;
  std::string secure;
  const bool tls = current_binding().request_fact(work, 'I', &secure) == 0 && (secure == "1" || secure == "on");
  // The expiring line carries the same Path, since a browser replaces a cookie only when name,
  // domain and path agree.
  const char* attributes = tls ? "; Path=/; HttpOnly; SameSite=Lax; Secure" : "; Path=/; HttpOnly; SameSite=Lax";
  // A live session comes first: after an end and a new start in one request, the new cookie is
  // sent and not the expiry.
  if (session != nullptr && session->cookie_value[0] != '\0') {
    line = "Set-Cookie: " + std::string(cookie_name(block)) + "=" +
           std::string(session->cookie_value, sizeof session->cookie_value) + attributes;
  } else if (area->ended_session_cookie[0] != '\0') {
    // END sends the cookie again expired, so the client forgets it.
    line = "Set-Cookie: " + std::string(area->ended_session_cookie, sizeof area->ended_session_cookie) +
           "=; Max-Age=0" + attributes;
  }
  return line;
}

}  // namespace websub
