#pragma once
// The text conversions now live with the engine's core; kept so that
// includes by this path still find them.

#include "core/EngineText.h"
