#pragma once

#include "casement/app.hpp"
#include "casement/error.hpp"
#include "casement/origins.hpp"

namespace tessle::context {

// Builds the whole application context, in its fixed order. Runs on the
// host's start-up thread; the result is read-only afterwards. `origins` are
// those of the runtime the shell will run on: the page's policy names them.
casement::Result<casement::Context> build_context(const casement::Origins& origins);

}  // namespace tessle::context
