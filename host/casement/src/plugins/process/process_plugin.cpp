#include "casement/plugins/process.hpp"

namespace casement::plugins::process {

namespace {

class ThisPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "process"; }
};

}  // namespace

std::shared_ptr<Plugin> make() { return std::make_shared<ThisPlugin>(); }

}  // namespace casement::plugins::process
