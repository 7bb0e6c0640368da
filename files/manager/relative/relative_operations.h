// The relative organization's slots and the pieces they share.
#pragma once

#include <cstdint>

#include "files/manager/relative/relative_state.h"

namespace filekeeper::relative {

void install_relative_organization(bool on);
// READ, START, WRITE, REWRITE, DELETE and UNLOCK.
void install_record_slots(bool on);
// READ by number, READ next and previous, START.
void install_read_slots(bool on);
// WRITE, REWRITE, DELETE and the release of record locks.
void install_change_slots(bool on);

}  // namespace filekeeper::relative
