#pragma once
// Where the engine's writing of a save runs. By default on the calling
// thread; a program with a window runs it on a worker while the window goes
// on repainting. The document's other work (its delegate, its pages'
// content, the edited state) stays on the caller either way.

#include <functional>

using GXPDFEngineWork = std::function<bool()>;
using GXPDFEngineWorkRunner = std::function<bool(const GXPDFEngineWork &)>;

// For the whole process; an empty runner runs the work where it is asked.
void GXPDFSetEngineWorkRunner(GXPDFEngineWorkRunner runner);
bool GXPDFRunEngineWork(const GXPDFEngineWork &work);
// Whether such work is under way: the document it writes is held meanwhile,
// and chores of the main thread that read it wait for its end.
bool GXPDFEngineWorkRunning();
