// Transfers: the links from internal abstractions to the internal inflows of the same number.
#pragma once

#include <deque>

#include "routing/outlet.h"

namespace brumo {

/// Ends the run unless they pair up one to one, each pair between two subbasins. The delay lines
/// must have been initialised.
void ConnectTransfers(DiagStream& diag, std::deque<routingclass>& outlets);

}  // namespace brumo
