// The process state of the router: the two switches and the bound entries
// of the outside libraries.
#pragma once

#include <atomic>
#include <cstdint>

#include "forms/engine/print_api_records.h"

namespace webprintapi {

using OpenEntry = intptr_t (*)(forms::ZelpOpenBlk*, forms::ZelpCtlRec*, const char*, void*);
using DataEntry = int32_t (*)(intptr_t, forms::ZelpCtlRec*, void*);
using CloseEntry = int32_t (*)(intptr_t, forms::ZelpCtlRec*);
using WindowEntry = int32_t (*)(intptr_t, void*);

// The entries of one outside library; a missing one stays null.
struct AgentEntries {
  std::atomic<OpenEntry> open{nullptr};
  std::atomic<OpenEntry> open_pp{nullptr};
  std::atomic<DataEntry> read{nullptr};
  std::atomic<DataEntry> write{nullptr};
  std::atomic<CloseEntry> close{nullptr};
  std::atomic<DataEntry> pgctl{nullptr};
  std::atomic<DataEntry> chgovl{nullptr};
  std::atomic<DataEntry> lwrite{nullptr};
  std::atomic<WindowEntry> window{nullptr};
};

struct RouterState {
  std::atomic<bool> lm_switch{false};
  std::atomic<bool> web_switch{false};
  AgentEntries lm;
  AgentEntries web;
};

// The library's one routing state: the two switches and the bound entries of both agents.
RouterState& router_state();
// Whether "LM_ID" is "1" now (a value of 128 characters or more does not count).
bool lm_id_set();
// Loads `lmprintagent` and binds its entries once, serialised.
void load_lm_agent();

}  // namespace webprintapi
