// The merge settings a printer job takes from its printer information.
#pragma once

#include "forms/engine/session/session_block.h"

namespace formengine {

// CMPCTPRT "Y" merges the job's pages by the printer's merge paper
// setting, CMPCTTYPE: "2E" two pages, "4H" four across the rows, "4V"
// four down the columns. Without a form's own merge record the printer's
// setting decides.
void take_merge_settings(const Zelct* session, Ditbl* ditbl);

// What the layouts take from the page's form, from the page's settings:
// its orientation (a 2-up sheet turns against it), paper code, its own
// size for code 255, and a reduction below 100 percent as the scale.
void take_page_merge_form(Ditbl* ditbl);

}  // namespace formengine
