// isamlib's entries: sessions numbered by this library (the number and a
// mark live in the caller's context, never a pointer of ours), and ISAM
// files of each session's database. All entries are serialized by one mutex.
#include "outside/isamlib/isamlib.h"

#include <cstring>
#include <map>
#include <mutex>

#include "outside/isamcore/database_file.h"
#include "outside/isamcore/isam_variables.h"
#include "outside/isamlib/session.h"

namespace {

using isamcore::IsamFile;
using isamcore::IsamNumbers;
using isamcore::IsamOutcome;
using isamcore::isam_outcome;
using isamlib::Session;

// The four bytes have no terminating zero, so they are compared and copied with memcmp and memcpy
// over sizeof kMark, never as a string.
constexpr char kMark[4] = {'K', 'V', 'D', 'B'};

// Guards `sessions` and `last_session`, and is held for the whole of an entry, database work
// included. It is not recursive: the helpers below that run under it must not lock it again, and
// no entry may call another.
std::mutex library_mutex;
std::map<int32_t, std::unique_ptr<Session>> sessions;
// Raised before use, so the first session is number 1. An ended session's number is not handed out
// to the next one, so an old copy of a context can't reach a newer session.
int32_t last_session = 0;

KvdbSessionContext* context_of(void* context) { return static_cast<KvdbSessionContext*>(context); }

// Needs library_mutex held. The mark is tested first, which turns away a zero-filled context; the
// map lookup then turns away a context copy that still has the mark although its session has
// ended. The pointer is good only until the session is erased from the map.
Session* session_of(const KvdbSessionContext* context) {
  if (context == nullptr || std::memcmp(context->mark, kMark, sizeof kMark) != 0) return nullptr;
  auto found = sessions.find(context->session);
  return found == sessions.end() ? nullptr : found->second.get();
}

// The addresses lead into the caller's own context, so whatever finish stores lands there. The
// context must not be null.
isamcore::IsamVariables variables_of(KvdbSessionContext* context) {
  return {&context->error, nullptr, &context->record_length, &context->status};
}

// A session entry's answer, also left in the context.
int32_t answer(KvdbSessionContext* context, int32_t error) {
  // What finish returns is dropped: session entries return the error number itself, whereas file
  // entries return finish's value. With no session, kvdb_end gives kIsamNotOpen but kvdb_isread
  // gives -1 and leaves that number in the context.
  variables_of(context).finish(isam_outcome(error));
  return error;
}

// Null is ruled out before the text is read. The limit counts bytes and is inclusive: a name of
// exactly kLongestFileName bytes passes.
bool usable_name(const char* name) {
  return name != nullptr && *name != '\0' && std::strlen(name) <= isamcore::kLongestFileName;
}

// Runs `work` with the context's session and status variables.
template <typename Work>
int32_t with_session(void* context_area, Work work) {
  std::lock_guard guard(library_mutex);
  KvdbSessionContext* context = context_of(context_area);
  // Without a context there is nowhere to leave an error number, so -1 is all the caller learns.
  if (context == nullptr) return -1;
  isamcore::IsamVariables vars = variables_of(context);
  Session* session = session_of(context);
  if (session == nullptr) return vars.finish(isam_outcome(isamcore::kIsamNotOpen));
  IsamNumbers numbers = vars.numbers();
  // Stays 0 for work that has no value of its own to return; `keep` replaces it with the file
  // handle.
  int32_t result = 0;
  IsamOutcome outcome = work(*context, *session, numbers, &result);
  return vars.finish(outcome, numbers, result);
}

// Runs `work` on the file whose handle the context holds.
template <typename Work>
int32_t with_file(void* context_area, Work work) {
  // The handle is read from the context on every call, so a caller with several files open must
  // put the right one there first. A handle the session's table doesn't know gets the same error
  // as a context without a session.
  return with_session(context_area, [&](KvdbSessionContext& context, Session& session, IsamNumbers& numbers,
                                        int32_t*) {
    IsamFile* file = session.files().get(context.file_handle);
    return file == nullptr ? isam_outcome(isamcore::kIsamNotOpen) : work(*file, numbers);
  });
}

// Keeps a file opened or built in the session; its handle is the result.
IsamOutcome keep(KvdbSessionContext& context, Session& session, std::unique_ptr<IsamFile> file, int32_t* result) {
  // Ownership passes to the session's table first. If the table gives no handle, the context keeps
  // its earlier file_handle, so a failed open doesn't disturb a file already in use.
  int32_t handle = session.files().add(std::move(file));
  if (handle < 0) return isam_outcome(isamcore::kIsamTooManyFiles);
  context.file_handle = handle;
  *result = handle;
  return {};
}

}  // namespace

ISAMLIB_API int32_t kvdb_start(void* context_area) {
  std::lock_guard guard(library_mutex);
  KvdbSessionContext* context = context_of(context_area);
  // Returned directly, because `answer` would write through the null context.
  if (context == nullptr) return isamcore::kIsamNotOpen;
  // A second start keeps the running session with its files and transaction, and doesn't look at
  // the connection string again.
  if (session_of(context) != nullptr) return answer(context, isamcore::kIsamOk);  // started already
  std::unique_ptr<Session> session;
  int32_t error = Session::start(isamlib::connection_string(), &session);
  if (error != isamcore::kIsamOk) return answer(context, error);
  // The mark and the number are set only once the connection stands, so a zero-filled context
  // whose start failed still counts as having no session and can be started again.
  std::memcpy(context->mark, kMark, sizeof kMark);
  context->session = ++last_session;
  sessions[context->session] = std::move(session);
  return answer(context, isamcore::kIsamOk);
}

ISAMLIB_API int32_t kvdb_end(void* context_area) {
  std::lock_guard guard(library_mutex);
  KvdbSessionContext* context = context_of(context_area);
  if (context == nullptr) return isamcore::kIsamNotOpen;
  Session* session = session_of(context);
  if (session == nullptr) return answer(context, isamcore::kIsamNotOpen);
  // Refusing changes nothing in the session: the caller can close the files and call kvdb_end
  // again.
  if (!session->files().empty()) return answer(context, isamcore::kIsamFilesOpen);
  sessions.erase(context->session);  // an open transaction is rolled back
  // Only the mark is cleared. The context itself belongs to the caller, so the answer can still be
  // stored in it afterwards.
  std::memset(context->mark, 0, sizeof kMark);
  return answer(context, isamcore::kIsamOk);
}

// The last two arguments are accepted and ignored. The session is checked before the request, so a
// context without a session gets kIsamNotOpen even when the request is null too.
ISAMLIB_API int32_t kvdb_sub(void* context_area, const KvdbRequest* request, int32_t, int32_t) {
  std::lock_guard guard(library_mutex);
  KvdbSessionContext* context = context_of(context_area);
  if (context == nullptr) return isamcore::kIsamNotOpen;
  Session* session = session_of(context);
  if (session == nullptr) return answer(context, isamcore::kIsamNotOpen);
  if (request == nullptr) return answer(context, isamcore::kIsamBadRequest);
  return answer(context, session->transaction(request->code));
}

ISAMLIB_API int32_t kvdb_isbuild(void* context, const char* name, int32_t record_length, const IsamKeyDescription* key,
                                 int32_t mode) {
  return with_session(context, [&](KvdbSessionContext& c, Session& session, IsamNumbers&, int32_t* result) {
    if (!usable_name(name)) return isam_outcome(isamcore::kIsamBadName);
    std::unique_ptr<IsamFile> file;
    // The record length comes from the argument, not from the context's record_length field.
    IsamOutcome outcome = IsamFile::build(session.location(name), record_length, key, mode, false, &file);
    return outcome.failed() ? outcome : keep(c, session, std::move(file), result);
  });
}

ISAMLIB_API int32_t kvdb_isopen(void* context, const char* name, int32_t mode, int32_t keys,
                                const IsamKeyDescription* const* key_list) {
  return with_session(context, [&](KvdbSessionContext& c, Session& session, IsamNumbers& numbers, int32_t* result) {
    if (!usable_name(name)) return isam_outcome(isamcore::kIsamBadName);
    std::unique_ptr<IsamFile> file;
    IsamOutcome outcome = IsamFile::open(session.location(name), mode, key_list, keys, numbers, &file);
    // A failed outcome goes back before `keep`, so neither the table nor the context's handle
    // changes. Unlike build, open also works on `numbers`, which with_session hands to finish
    // afterwards.
    return outcome.failed() ? outcome : keep(c, session, std::move(file), result);
  });
}

// Goes through with_session, not with_file, because the table entry itself has to go. Closing a
// handle that is no longer in the table gives kIsamNotOpen.
ISAMLIB_API int32_t kvdb_isclose(void* context) {
  return with_session(context, [&](KvdbSessionContext& c, Session& session, IsamNumbers&, int32_t*) {
    return isam_outcome(session.files().remove(c.file_handle) ? isamcore::kIsamOk : isamcore::kIsamNotOpen);
  });
}

ISAMLIB_API int32_t kvdb_isindexinfo(void* context, void* buffer, int32_t index) {
  return with_file(context, [&](IsamFile& file, IsamNumbers&) { return file.index_info(buffer, index); });
}

ISAMLIB_API int32_t kvdb_isaddindex(void* context, const IsamKeyDescription* key) {
  return with_file(context, [&](IsamFile& file, IsamNumbers&) { return file.add_index(key); });
}

ISAMLIB_API int32_t kvdb_isread(void* context, char* record, int32_t mode) {
  return with_file(context, [&](IsamFile& file, IsamNumbers& numbers) { return file.read(record, mode, numbers); });
}

ISAMLIB_API int32_t kvdb_iswrite(void* context, const char* record) {
  return with_file(context, [&](IsamFile& file, IsamNumbers& numbers) { return file.write(record, numbers); });
}

// The record to replace is found by the key inside `record`, whereas kvdb_isrewcurr replaces the
// current record, such as the one just read.
ISAMLIB_API int32_t kvdb_isrewrite(void* context, const char* record) {
  return with_file(context, [&](IsamFile& file, IsamNumbers& numbers) { return file.rewrite_by_key(record, numbers); });
}

ISAMLIB_API int32_t kvdb_isrewcurr(void* context, const char* record) {
  return with_file(context, [&](IsamFile& file, IsamNumbers& numbers) { return file.rewrite_current(record, numbers); });
}

ISAMLIB_API int32_t kvdb_isdelete(void* context, const char* record) {
  return with_file(context, [&](IsamFile& file, IsamNumbers&) { return file.delete_by_key(record); });
}

ISAMLIB_API int32_t kvdb_isdelcurr(void* context) {
  return with_file(context, [&](IsamFile& file, IsamNumbers&) { return file.delete_current(); });
}

// Sets the position without returning a record: after a start on an equal key, a kvdb_isread with
// kIsamNext gives the first matching record itself, not the one after it.
ISAMLIB_API int32_t kvdb_isstart(void* context, const IsamKeyDescription* key, int32_t key_length,
                                 const char* key_area, int32_t mode) {
  return with_file(context, [&](IsamFile& file, IsamNumbers& numbers) {
    return file.start(key, key_length, key_area, mode, numbers);
  });
}
