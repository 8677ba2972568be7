#pragma once

// The Windows desktop runtime: Win32 windows, each holding one web view of
// the system's WebView2 engine, reached through our own declarations. The
// shell's pages are served on a plain-HTTP local origin through the engine's
// resource requests, page calls go to a second such origin. The event loop
// is the thread's message loop, on the thread that makes the runtime.

#include "casement/origins.hpp"
#include "casement/runtime.hpp"

namespace casement::runtime::win32 {

RuntimeFactory factory();

// The engine serves the shell's schemes as hosts of plain HTTP:
// http://casement.localhost, http://ipc.localhost, http://asset.localhost.
Origins origins();

}  // namespace casement::runtime::win32
