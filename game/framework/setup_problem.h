#pragma once
// The engine's set-up problem reports under the game's own names, so game code and engine code
// log one shape of message.

#include "engine/core/setup_problem.h"

namespace Core {

using engine::ObjectPath;
using engine::ReportSetupProblem;
using engine::RequireField;
using engine::WarnSetupProblem;

}  // namespace Core
