#include "casement/plugins/os.hpp"

namespace casement::plugins::os {

namespace {

class ThisPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "os"; }
};

}  // namespace

std::shared_ptr<Plugin> make() { return std::make_shared<ThisPlugin>(); }

}  // namespace casement::plugins::os
