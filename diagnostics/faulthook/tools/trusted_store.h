// The local-machine settings decide what a failing process runs: they count
// only while no one but their owner and root may change them.
#pragma once

namespace faulthook {

// True when the local-machine store may be trusted; a store that others
// may write is reported once (event log) and its tool keys are passed over.
bool machine_store_trusted();

}  // namespace faulthook
