// The question that a run asks after Ctrl-C.
#pragma once

#include <iosfwd>

#include "core/base/diagnostics.h"

namespace brumo {

enum class CtrlCChoice { kContinue = 0, kEndAfterStep = 1, kAbort = 2, kFlush = 3 };

/// Shows the menu and reads one word. Whatever is not one of its numbers means "continue".
CtrlCChoice AskCtrlCMenu(DiagStream& diag, std::istream& keyboard);

}  // namespace brumo
