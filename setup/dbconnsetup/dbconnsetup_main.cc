// dbconnsetup: creates or edits the ODBC information file that the embedded
// SQL library reads. It takes no arguments and always ends with 0.
#include "setup/dbconnsetup/tool/setup_sheet.h"

int main() { return dbconnsetup::run_dbconnsetup(); }
