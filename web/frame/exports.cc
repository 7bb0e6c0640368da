// The exported entries, the same in the three libraries. They call the
// library's own hidden routines, so that a library never reaches the
// same-named entry of another web library loaded in the process.
#include "web/frame/entry_frame.h"
#include "web/frame/request_lifecycle.h"
#include "web/lookup/parameter_lookup.h"
#include "web/request/cookie_lookup.h"
#include "web/request/request_cookies.h"
#include "web/request/request_information.h"
#include "web/response/cookie_registration.h"
#include "web/response/response_header.h"
#include "web/response/text_output.h"
#include "web/request/request_headers.h"
#include "web/services/command.h"
#include "web/templates/conversion_data.h"
#include "web/templates/template_output.h"
#include "web/upload/uploaded_files.h"

using websub::LookupEntry;
using websub::lookup_entry;
using websub::Kinds;
using websub::Store;

// The entries here only hand over: each returns its routine's result unchanged, and the start,
// check and end steps of the frame belong to the routines. Code added in an entry body would run
// before the work area has been checked.
int32_t WBSUB_INIT(WBSUB_WORK_AREA* work) { return websub::init_request(work); }
// In the CGI library the end of the response may still be in the output buffer until this call;
// process exit is the fallback that writes it.
int32_t WBSUB_FREE(WBSUB_WORK_AREA* work) { return websub::free_request(work); }
int32_t WBSUB_SYSTEM(WBSUB_WORK_AREA* work) { return websub::run_system_entry(work); }

// These nine entries share one routine, and the LookupEntry value is all that tells it which was
// called. A wrong value still compiles and silently gives one entry the behaviour of another, so
// keep each pair in step.
int32_t WBSUB_NAME(WBSUB_WORK_AREA* work) { return lookup_entry(work, LookupEntry::kName); }
int32_t WBSUB_NAMEN(WBSUB_WORK_AREA* work) { return lookup_entry(work, LookupEntry::kNameN); }
int32_t WBSUB_GET_VALUE_XX(WBSUB_WORK_AREA* work) { return lookup_entry(work, LookupEntry::kGetXX); }
int32_t WBSUB_GET_VALUE_NX(WBSUB_WORK_AREA* work) { return lookup_entry(work, LookupEntry::kGetNX); }
int32_t WBSUB_GET_VALUE_XN(WBSUB_WORK_AREA* work) { return lookup_entry(work, LookupEntry::kGetXN); }
int32_t WBSUB_GET_VALUE_NN(WBSUB_WORK_AREA* work) { return lookup_entry(work, LookupEntry::kGetNN); }
int32_t WBSUB_VALUE(WBSUB_WORK_AREA* work) { return lookup_entry(work, LookupEntry::kValue); }
int32_t WBSUB_CHECK_VALUE_X(WBSUB_WORK_AREA* work) { return lookup_entry(work, LookupEntry::kCheckX); }
int32_t WBSUB_CHECK_VALUE_N(WBSUB_WORK_AREA* work) { return lookup_entry(work, LookupEntry::kCheckN); }

int32_t WBSUB_GET_VALUE(WBSUB_WORK_AREA* work) {
  // The short name runs its XX twin as a whole entry, inside start and end lines of its own. The
  // literal is what the trace shows, so it must be spelled like the function; the compiler does
  // not compare them.
  return websub::WBSUB_DISPATCH(work, "WBSUB_GET_VALUE", &WBSUB_GET_VALUE_XX);
}
int32_t WBSUB_CHECK_VALUE(WBSUB_WORK_AREA* work) {
  // The short check stands for the X form; WBSUB_CHECK_VALUE_N is reached only under its full
  // name.
  return websub::WBSUB_DISPATCH(work, "WBSUB_CHECK_VALUE", &WBSUB_CHECK_VALUE_X);
}

int32_t WBSUB_GET_REQUEST_INFO(WBSUB_WORK_AREA* work) { return websub::request_info_entry(work); }
int32_t WBSUB_GET_AUTHORIZE(WBSUB_WORK_AREA* work) { return websub::authorize_entry(work); }

int32_t WBSUB_PUT_HEAD(WBSUB_WORK_AREA* work) { return websub::put_head_entry(work); }
int32_t WBSUB_PUT_TEXT(WBSUB_WORK_AREA* work) { return websub::put_text_entry(work); }
int32_t WBSUB_INIT_COOKIE(WBSUB_WORK_AREA* work) { return websub::init_cookie_entry(work); }

using websub::CookieForm;
using websub::CookieGet;
// The plain entries have CookieGet values of their own, so WBSUB_GET_COOKIE is not a short name
// for the XX form as WBSUB_GET_VALUE is.
int32_t WBSUB_GET_COOKIE(WBSUB_WORK_AREA* work) { return websub::get_cookie_entry(work, CookieGet::kPlain); }
int32_t WBSUB_GET_COOKIEN(WBSUB_WORK_AREA* work) { return websub::get_cookie_entry(work, CookieGet::kPlainN); }
int32_t WBSUB_GET_COOKIE_XX(WBSUB_WORK_AREA* work) { return websub::get_cookie_entry(work, CookieGet::kXX); }
int32_t WBSUB_GET_COOKIE_NX(WBSUB_WORK_AREA* work) { return websub::get_cookie_entry(work, CookieGet::kNX); }
int32_t WBSUB_GET_COOKIE_XN(WBSUB_WORK_AREA* work) { return websub::get_cookie_entry(work, CookieGet::kXN); }
int32_t WBSUB_GET_COOKIE_NN(WBSUB_WORK_AREA* work) { return websub::get_cookie_entry(work, CookieGet::kNN); }
int32_t WBSUB_SET_COOKIE(WBSUB_WORK_AREA* work) { return websub::set_cookie_entry(work, CookieForm::kPlain); }
int32_t WBSUB_SET_COOKIE_XX(WBSUB_WORK_AREA* work) { return websub::set_cookie_entry(work, CookieForm::kXX); }
int32_t WBSUB_SET_COOKIE_NX(WBSUB_WORK_AREA* work) { return websub::set_cookie_entry(work, CookieForm::kNX); }
int32_t WBSUB_SET_COOKIE_XN(WBSUB_WORK_AREA* work) { return websub::set_cookie_entry(work, CookieForm::kXN); }
int32_t WBSUB_SET_COOKIE_NN(WBSUB_WORK_AREA* work) { return websub::set_cookie_entry(work, CookieForm::kNN); }
int32_t WBSUB_DEL_COOKIE(WBSUB_WORK_AREA* work) { return websub::delete_cookie_entry(work, CookieForm::kPlain); }
// Deleting borrows the forms of setting: X goes as kXX and N as kNX, two forms that differ only in
// their first letter. kXN and kNN are not used for deleting.
int32_t WBSUB_DEL_COOKIE_X(WBSUB_WORK_AREA* work) { return websub::delete_cookie_entry(work, CookieForm::kXX); }
int32_t WBSUB_DEL_COOKIE_N(WBSUB_WORK_AREA* work) { return websub::delete_cookie_entry(work, CookieForm::kNX); }

int32_t WBSUB_RECEIVE_HEADER(WBSUB_WORK_AREA* work) { return websub::receive_header_entry(work); }

// #entry makes the trace name from the same token as the function name, so the two cannot drift
// apart. The first line below becomes WBSUB_SET_CNV_XX, calling set_data_entry with
// "WBSUB_SET_CNV_XX", Store::kConversion and Kinds::kXX.
#define WBSUB_SET_DATA(entry, store, kinds) \
  int32_t entry(WBSUB_WORK_AREA* work) { return websub::set_data_entry(work, #entry, store, kinds); }
// Two stores times four kinds give eight entries. The macro does not check that store and kinds
// agree with the name, so a new line needs all three matched by hand.
WBSUB_SET_DATA(WBSUB_SET_CNV_XX, Store::kConversion, Kinds::kXX)
WBSUB_SET_DATA(WBSUB_SET_CNV_NX, Store::kConversion, Kinds::kNX)
WBSUB_SET_DATA(WBSUB_SET_CNV_XN, Store::kConversion, Kinds::kXN)
WBSUB_SET_DATA(WBSUB_SET_CNV_NN, Store::kConversion, Kinds::kNN)
WBSUB_SET_DATA(WBSUB_SET_REPEAT_XX, Store::kRepeat, Kinds::kXX)
WBSUB_SET_DATA(WBSUB_SET_REPEAT_NX, Store::kRepeat, Kinds::kNX)
WBSUB_SET_DATA(WBSUB_SET_REPEAT_XN, Store::kRepeat, Kinds::kXN)
WBSUB_SET_DATA(WBSUB_SET_REPEAT_NN, Store::kRepeat, Kinds::kNN)
#undef WBSUB_SET_DATA

int32_t WBSUB_DEL_CNV_X(WBSUB_WORK_AREA* work) {
  // The last argument is false for the X entries and true for the N entries, in the deletes here
  // and in the upload entries further down. The name is a literal, so a copied entry needs both
  // changed.
  return websub::delete_data_entry(work, "WBSUB_DEL_CNV_X", Store::kConversion, false);
}
int32_t WBSUB_DEL_CNV_N(WBSUB_WORK_AREA* work) {
  return websub::delete_data_entry(work, "WBSUB_DEL_CNV_N", Store::kConversion, true);
}
int32_t WBSUB_DEL_REPEAT_X(WBSUB_WORK_AREA* work) {
  return websub::delete_data_entry(work, "WBSUB_DEL_REPEAT_X", Store::kRepeat, false);
}
int32_t WBSUB_DEL_REPEAT_N(WBSUB_WORK_AREA* work) {
  return websub::delete_data_entry(work, "WBSUB_DEL_REPEAT_N", Store::kRepeat, true);
}
// WBSUB_SET_CNV and WBSUB_SET_REPEAT stand for their XX forms, and the short deletes below for
// their X forms. The twin is passed as a pointer, not called here, so that the dispatcher can
// write the short name's start line first.
int32_t WBSUB_SET_CNV(WBSUB_WORK_AREA* work) { return websub::WBSUB_DISPATCH(work, "WBSUB_SET_CNV", &WBSUB_SET_CNV_XX); }
int32_t WBSUB_SET_REPEAT(WBSUB_WORK_AREA* work) {
  return websub::WBSUB_DISPATCH(work, "WBSUB_SET_REPEAT", &WBSUB_SET_REPEAT_XX);
}
int32_t WBSUB_DEL_CNV(WBSUB_WORK_AREA* work) { return websub::WBSUB_DISPATCH(work, "WBSUB_DEL_CNV", &WBSUB_DEL_CNV_X); }
int32_t WBSUB_DEL_REPEAT(WBSUB_WORK_AREA* work) {
  return websub::WBSUB_DISPATCH(work, "WBSUB_DEL_REPEAT", &WBSUB_DEL_REPEAT_X);
}
int32_t WBSUB_INIT_CNV(WBSUB_WORK_AREA* work) {
  return websub::clear_data_entry(work, "WBSUB_INIT_CNV", Store::kConversion);
}
// The same work as WBSUB_INIT_CNV under a second name: both clear the conversion store and differ
// only in the name they pass. A change to one belongs in the other too.
int32_t WBSUB_CNV_INIT(WBSUB_WORK_AREA* work) {
  return websub::clear_data_entry(work, "WBSUB_CNV_INIT", Store::kConversion);
}
int32_t WBSUB_INIT_REPEAT(WBSUB_WORK_AREA* work) {
  return websub::clear_data_entry(work, "WBSUB_INIT_REPEAT", Store::kRepeat);
}
// The two older entries pass neither a name nor a store or kinds, so all of that is settled inside
// their routines, not in this table.
int32_t WBSUB_CNV_SET(WBSUB_WORK_AREA* work) { return websub::older_set_entry(work); }
int32_t WBSUB_CNV_DEL(WBSUB_WORK_AREA* work) { return websub::older_delete_entry(work); }
int32_t WBSUB_PUT_HTML(WBSUB_WORK_AREA* work) { return websub::put_html_entry(work); }

int32_t WBSUB_GET_UPLOADFILE_INFO_X(WBSUB_WORK_AREA* work) {
  return websub::upload_info_entry(work, "WBSUB_GET_UPLOADFILE_INFO_X", false);
}
int32_t WBSUB_GET_UPLOADFILE_INFO_N(WBSUB_WORK_AREA* work) {
  return websub::upload_info_entry(work, "WBSUB_GET_UPLOADFILE_INFO_N", true);
}
int32_t WBSUB_GET_UPLOADFILE_INFO(WBSUB_WORK_AREA* work) {
  // Unlike the short names above, this one does not go through WBSUB_DISPATCH: it calls the
  // routine directly with its own name and the flag of the X form. A change to the X entry's
  // arguments therefore does not carry over by itself.
  return websub::upload_info_entry(work, "WBSUB_GET_UPLOADFILE_INFO", false);
}
int32_t WBSUB_GEN_UPLOADFILE_X(WBSUB_WORK_AREA* work) {
  return websub::generate_upload_entry(work, "WBSUB_GEN_UPLOADFILE_X", false);
}
int32_t WBSUB_GEN_UPLOADFILE_N(WBSUB_WORK_AREA* work) {
  return websub::generate_upload_entry(work, "WBSUB_GEN_UPLOADFILE_N", true);
}
int32_t WBSUB_GEN_UPLOADFILE(WBSUB_WORK_AREA* work) {
  // Direct as well, with the X form's flag; keep it in step with WBSUB_GEN_UPLOADFILE_X.
  return websub::generate_upload_entry(work, "WBSUB_GEN_UPLOADFILE", false);
}
int32_t WBSUB_DEL_UPLOADEDFILE(WBSUB_WORK_AREA* work) { return websub::delete_uploaded_entry(work); }
