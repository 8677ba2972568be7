#include "casement/plugins/notification.hpp"

namespace casement::plugins::notification {

namespace {

class ThisPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "notification"; }
};

}  // namespace

std::shared_ptr<Plugin> make() { return std::make_shared<ThisPlugin>(); }

}  // namespace casement::plugins::notification
