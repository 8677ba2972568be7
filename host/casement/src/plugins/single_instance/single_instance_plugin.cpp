#include <exception>
#include <filesystem>
#include <mutex>

#include "casement/log.hpp"
#include "casement/plugins/single_instance.hpp"
#include "plugins/single_instance/handover.hpp"
#include "plugins/single_instance/transport.hpp"

namespace casement::plugins::single_instance {

namespace {

class SingleInstancePlugin final : public Plugin {
 public:
  SingleInstancePlugin(Callback callback, Options options)
      : callback_(std::move(callback)), options_(std::move(options)) {}

  std::string_view name() const override { return kPluginName; }

  Result<void> initialize(const AppHandle& app, const Json&) override {
    CommandLine args = command_line_or_own(options_.command_line);
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();

    // Weak: the app owns this plugin, and the endpoint's thread must not keep
    // the app alive.
    auto claimed = claim(app.config().identifier, encode_handover(cwd, args),
                         [weak = app.weak(), callback = callback_](std::string message) {
                           if (auto app = weak.lock()) deliver(*app, callback, std::move(message));
                         });
    if (!claimed) {
      // Better a second instance than no program at all.
      log::warn(kLogTarget, "single instance is off for this run: " + claimed.error().message);
      return {};
    }
    if (claimed->outcome == Claim::Outcome::HandedOver) return fail(ErrorCode::HandedOver, std::string(kHandedOverText));
    std::lock_guard lock(mutex_);
    endpoint_ = std::move(claimed->endpoint);
    return {};
  }

  void on_exit(const AppHandle&) override {
    std::unique_ptr<Endpoint> endpoint;
    {
      std::lock_guard lock(mutex_);
      endpoint = std::move(endpoint_);
    }
  }

 private:
  static void deliver(const AppHandle& app, const Callback& callback, std::string message) {
    app.run_on_main_thread([weak = app.weak(), callback, message = std::move(message)] {
      auto app = weak.lock();
      if (!app) return;
      try {
        auto handover = decode_handover(message);
        // The plugins first (the deep-link step), then the program.
        app->announce_second_launch(SecondLaunch{handover.args, handover.cwd});
        if (callback) callback(*app, std::move(handover.args), std::move(handover.cwd));
      } catch (const std::exception& e) {
        log::error(kLogTarget, std::string("single instance: the second-launch callback failed: ") + e.what());
      }
    });
  }

  Callback callback_;
  Options options_;
  std::mutex mutex_;
  std::unique_ptr<Endpoint> endpoint_;
};

}  // namespace

std::shared_ptr<Plugin> make(Callback callback, Options options) {
  return std::make_shared<SingleInstancePlugin>(std::move(callback), std::move(options));
}

}  // namespace casement::plugins::single_instance
