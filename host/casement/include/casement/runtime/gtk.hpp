#pragma once

// The Linux desktop runtime: GTK 3 windows, each holding one WebKitGTK 4.1
// web view. The shell's pages come from the custom scheme "casement", page
// calls go through the scheme "ipc". The event loop is GTK's, on the thread
// that initialises the runtime.

#include "casement/origins.hpp"
#include "casement/runtime.hpp"

namespace casement::runtime::gtk {

RuntimeFactory factory();

// WebKitGTK keeps a custom scheme as it is: casement://localhost.
Origins origins();

}  // namespace casement::runtime::gtk
