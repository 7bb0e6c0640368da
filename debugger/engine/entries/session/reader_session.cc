#include "debugger/engine/entries/session/reader_session.h"

#include <cstring>
#include <new>

#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/session_block.h"

namespace debugengine {
namespace {

void* no_front_end_memory(uint32_t) { return nullptr; }

void make_session(dbq_session* session, message_procedure message) {
  *session = dbq_session{};
  std::memcpy(session->ident, kSessionIdent, sizeof session->ident);
  session->caller.alloc = &no_front_end_memory;
  session->caller.message = message;
}

}  // namespace

dbi_reader_session::dbi_reader_session(message_procedure message)
    : session_(new dbq_session{}), message_(message) {
  make_session(session_, message_);
}

dbi_reader_session::~dbi_reader_session() {
  release();
  delete session_;
}

void dbi_reader_session::enter() { current_session() = session_; }

int16_t dbi_reader_session::status() const { return session_->services.status; }

void dbi_reader_session::release() {
  dbq_session* const before = current_session();
  current_session() = session_;
  svc_free_all_pools();
  current_session() = before == session_ ? nullptr : before;
  make_session(session_, message_);
}

}  // namespace debugengine
