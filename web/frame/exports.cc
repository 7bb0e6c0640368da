// The exported entries, the same in the three libraries. They call the
// library's own hidden routines, so that a library never reaches the
// same-named entry of another web library loaded in the process.
#include "web/frame/entry_frame.h"
#include "web/frame/request_lifecycle.h"
#include "web/lookup/parameter_lookup.h"
#include "web/request/request_cookies.h"
#include "web/request/request_information.h"
#include "web/response/response_header.h"
#include "web/response/text_output.h"
#include "web/services/command.h"

using websub::LookupEntry;
using websub::lookup_entry;

int32_t WBSUB_INIT(WBSUB_WORK_AREA* work) { return websub::init_request(work); }
int32_t WBSUB_FREE(WBSUB_WORK_AREA* work) { return websub::free_request(work); }
int32_t WBSUB_SYSTEM(WBSUB_WORK_AREA* work) { return websub::run_system_entry(work); }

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
  return websub::WBSUB_DISPATCH(work, "WBSUB_GET_VALUE", &WBSUB_GET_VALUE_XX);
}
int32_t WBSUB_CHECK_VALUE(WBSUB_WORK_AREA* work) {
  return websub::WBSUB_DISPATCH(work, "WBSUB_CHECK_VALUE", &WBSUB_CHECK_VALUE_X);
}

int32_t WBSUB_GET_REQUEST_INFO(WBSUB_WORK_AREA* work) { return websub::request_info_entry(work); }
int32_t WBSUB_GET_AUTHORIZE(WBSUB_WORK_AREA* work) { return websub::authorize_entry(work); }

int32_t WBSUB_PUT_HEAD(WBSUB_WORK_AREA* work) { return websub::put_head_entry(work); }
int32_t WBSUB_PUT_TEXT(WBSUB_WORK_AREA* work) { return websub::put_text_entry(work); }
int32_t WBSUB_INIT_COOKIE(WBSUB_WORK_AREA* work) { return websub::init_cookie_entry(work); }
