// The file that shows a channel's parameters and its water level-discharge table.
#pragma once

#include <string>
#include <string_view>

#include "routing/channels/channel.h"

namespace brumo {

/// `source` says what feeds the channel, such as "subbasin 3". Nothing reads the file, so a failure
/// is reported and the run goes on.
void WriteWqTable(DiagStream& diag, const std::string& file_name, const Channel& channel,
                  std::string_view source, int outlet_code);

}  // namespace brumo
