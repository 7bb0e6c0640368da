// The fixed lines WBSUB_CGI_INIT writes into the response, in Shift-JIS.
#pragma once

namespace oldcgi {

// After "ERR-NO.3000 : ERROR REQUEST_METHOD => " and the method's field.
extern const char kMethodRefused[];
// The two lines of a query string that fills its whole field.
extern const char kQueryTooLong[];
extern const char kQueryCutAt[];  // after the position in four digits

}  // namespace oldcgi
