#include "casement/plugins/opener.hpp"

namespace casement::plugins::opener {

namespace {

class OpenerPlugin final : public Plugin {
 public:
  explicit OpenerPlugin(Options options) : options_(options) {}
  std::string_view name() const override { return "opener"; }

 private:
  Options options_;
};

}  // namespace

std::shared_ptr<Plugin> make(Options options) { return std::make_shared<OpenerPlugin>(options); }

}  // namespace casement::plugins::opener
