#pragma once

#include "casement/app.hpp"
#include "casement/error.hpp"

namespace tessle::context {

// Builds the whole application context, in its fixed order. Runs on the
// host's start-up thread; the result is read-only afterwards.
casement::Result<casement::Context> build_context();

}  // namespace tessle::context
