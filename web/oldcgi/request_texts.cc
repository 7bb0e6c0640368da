// Written here in UTF-8; the build stores them in code page 932.
#include "web/oldcgi/request_texts.h"

namespace oldcgi {

const char kMethodRefused[] = "POST,GET以外でCGIを呼出した。処理中断する。 WBSUB_CGI_INIT";
const char kQueryTooLong[] = "ＣＧＩパラメタ（ＨＴＭＬデータ）が制限を超えた。";
const char kQueryCutAt[] = "文字までを有効とする。CGIINIT";

}  // namespace oldcgi
