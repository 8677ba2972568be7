// The host's commands on any JSON arguments, as the page of the main window
// calls them through the shell: the product's context and capability, the
// display-less runtime, and a badge and notifier that do nothing. The first
// byte picks the command, the rest is the arguments' JSON text.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "casement/app.hpp"
#include "casement/runtime/mock.hpp"
#include "context/app_context.hpp"
#include "main/commands.hpp"

namespace {

namespace notification = casement::plugins::notification;

class QuietBadge final : public tessle::host::BadgePlatform {
  struct Icon final : tessle::host::BadgeIcon {};

 public:
  casement::Result<std::unique_ptr<tessle::host::BadgeIcon>> draw_badge_icon(std::uint32_t) override {
    return std::make_unique<Icon>();
  }
  casement::Result<void> set_overlay_icon(const casement::AppHandle&, casement::NativeHandle,
                                          const tessle::host::BadgeIcon*) override {
    return {};
  }
  void flash(casement::NativeHandle) override {}
};

class QuietNotifier final : public notification::Notifier {
 public:
  casement::Result<void> show(const notification::Notification&, notification::Callbacks) override { return {}; }
};

// Built once and never taken down: toast threads may still hold the app when
// the fuzzer exits.
casement::runtime::mock::System& running_system() {
  static auto* system = new std::shared_ptr<casement::runtime::mock::System>([] {
    auto sys = casement::runtime::mock::System::create();
    auto context = tessle::context::build_context(casement::runtime::mock::origins());
    if (!context) std::abort();
    casement::Builder builder;
    builder.runtime(sys->factory());
    builder.invoke_handler(tessle::host::make_command_handler(
        {std::make_shared<QuietBadge>(), std::make_shared<QuietNotifier>()}));
    auto app = builder.build(std::move(*context));
    if (!app) std::abort();
    auto* kept = new casement::App(std::move(*app));
    std::thread([kept] { (void)kept->run({}); }).detach();
    if (!sys->wait_until_ready()) std::abort();
    return sys;
  }());
  return **system;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::array<std::string, 4> kCommands = {std::string(tessle::host::kSetDockBadge),
                                                       std::string(tessle::host::kSetTaskbarBadge),
                                                       std::string(tessle::host::kSendNativeNotification),
                                                       "set_badge"};
  auto& system = running_system();
  if (size < 1) return 0;
  auto args = casement::Json::parse(data + 1, data + size, nullptr, false);
  if (args.is_discarded()) return 0;
  auto answer = system.invoke_wait("main", kCommands[data[0] % kCommands.size()], std::move(args));
  // A refusal is a text the page can show.
  if (!answer.ok && !std::get<casement::Json>(answer.value).is_string()) __builtin_trap();
  system.clear_events();
  return 0;
}
