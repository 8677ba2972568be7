#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "casement/app.hpp"

namespace casement::plugins::single_instance {

// Called on the main thread of the running instance when the program is
// launched again: the second launch's arguments (program path first) and its
// working directory.
using Callback = std::function<void(const AppHandle&, std::vector<std::string> args, std::string cwd)>;

std::shared_ptr<Plugin> make(Callback callback);

}  // namespace casement::plugins::single_instance
