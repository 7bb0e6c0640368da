// A counted list of ACBs as the list requests of the access methods take it
// (44, 48, 56, 88, 92), for tests that play the drivers.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "files/drivers/access_method_blocks.h"

struct AcbList {
  uint32_t count = 0;
  ACB* acbs[8] = {};
  AcbList(std::initializer_list<ACB*> list) {
    for (ACB* acb : list) acbs[count++] = acb;
  }
  ACB_LIST* get() { return reinterpret_cast<ACB_LIST*>(this); }
};
static_assert(offsetof(AcbList, acbs) == offsetof(ACB_LIST, acbs), "the same layout");
