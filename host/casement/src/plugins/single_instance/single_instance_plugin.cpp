#include "casement/plugins/single_instance.hpp"

namespace casement::plugins::single_instance {

namespace {

class SingleInstancePlugin final : public Plugin {
 public:
  explicit SingleInstancePlugin(Callback callback) : callback_(std::move(callback)) {}
  std::string_view name() const override { return "single-instance"; }

 private:
  Callback callback_;
};

}  // namespace

std::shared_ptr<Plugin> make(Callback callback) { return std::make_shared<SingleInstancePlugin>(std::move(callback)); }

}  // namespace casement::plugins::single_instance
