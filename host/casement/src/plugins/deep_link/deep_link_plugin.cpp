#include <algorithm>
#include <mutex>

#include "casement/app.hpp"
#include "casement/command_args.hpp"
#include "casement/plugins/deep_link.hpp"
#include "casement/url.hpp"
#include "casement/utf8.hpp"
#include "core/text.hpp"
#include "plugins/deep_link/registration.hpp"

namespace casement::plugins::deep_link {

namespace {

std::string not_configured(std::string_view scheme) {
  return "the scheme `" + std::string(scheme) + "` is not a deep-link scheme of this application";
}

Result<std::vector<std::string>> read_schemes(const Json& settings) {
  std::vector<std::string> schemes;
  if (settings.is_null()) return schemes;
  if (!settings.is_object()) return fail("the deep-link settings must be an object");
  auto desktop = settings.find("desktop");
  if (desktop == settings.end() || desktop->is_null()) return schemes;
  if (!desktop->is_object()) return fail("the deep-link setting `desktop` must be an object");
  auto list = desktop->find("schemes");
  if (list == desktop->end()) return schemes;
  if (!list->is_array()) return fail("the deep-link setting `desktop.schemes` must be an array of texts");
  for (const auto& s : *list) {
    if (!s.is_string()) return fail("the deep-link setting `desktop.schemes` must be an array of texts");
    schemes.push_back(casement::detail::ascii_lower(s.get<std::string>()));
  }
  return schemes;
}

class DeepLinkPlugin final : public DeepLink {
 public:
  explicit DeepLinkPlugin(Options options) : options_(std::move(options)) {}

  std::string_view name() const override { return kPluginName; }

  Result<void> initialize(const AppHandle& app, const Json& settings) override {
    auto schemes = read_schemes(settings);
    if (!schemes) return std::unexpected(schemes.error());
    schemes_ = std::move(*schemes);
    identity_ = {app.config().identifier, app.config().productName};

    // The first launch's own link. An unreadable command line carries none.
    CommandLine own = command_line_or_own(options_.command_line);
    for (auto& item : own) item = utf8_lossy(item);
    take_command_line(app, own);
    return {};
  }

  bool take_command_line(const AppHandle& app, const CommandLine& command_line) override {
    auto link = link_in(command_line, schemes_);
    if (!link) return false;
    {
      std::lock_guard lock(mutex_);
      current_ = *link;
    }
    app.emit(kNewUrlEvent, Json::array({*link}));
    return true;
  }

  void on_second_launch(const AppHandle& app, const SecondLaunch& launch) override {
    take_command_line(app, launch.args);
  }

  std::optional<std::string> current() const override {
    std::lock_guard lock(mutex_);
    return current_;
  }

  bool invoke(const AppHandle&, std::string_view command, Invoke& call) override {
    if (command == "get_current") {
      // In the form of the event: an array holding the link.
      auto link = current();
      call.resolver.resolve(link ? Json::array({*link}) : Json(nullptr));
      return true;
    }
    if (command != "is_registered" && command != "register" && command != "unregister") return false;

    const Json& args = call.args();
    auto it = args.find("protocol");
    if (it == args.end() || it->is_null()) {
      call.resolver.reject(Json(invalid_args_text("protocol", command, "missing field `protocol`")));
      return true;
    }
    if (!it->is_string()) {
      call.resolver.reject(Json(invalid_args_text("protocol", command, "expected a string")));
      return true;
    }
    // Only the configured schemes: the page must not make this program the
    // handler of any other kind of link.
    const std::string scheme = it->get<std::string>();
    if (std::find(schemes_.begin(), schemes_.end(), scheme) == schemes_.end()) {
      call.resolver.reject(Json(not_configured(scheme)));
      return true;
    }

    Result<Json> answer = Json(nullptr);
    if (command == "is_registered") {
      auto registered = is_registered(identity_, scheme);
      answer = registered ? Result<Json>(Json(*registered)) : std::unexpected(registered.error());
    } else if (auto done = command == "register" ? register_scheme(identity_, scheme)
                                                  : unregister_scheme(identity_, scheme);
               !done) {
      answer = std::unexpected(done.error());
    }
    call.resolver.answer(std::move(answer));
    return true;
  }

 private:
  Options options_;
  std::vector<std::string> schemes_;  // fixed once initialised
  HandlerIdentity identity_;
  mutable std::mutex mutex_;  // guards current_: links arrive on the main thread, the page reads from any
  std::optional<std::string> current_;
};

}  // namespace

std::optional<std::string> link_in(const CommandLine& command_line, const std::vector<std::string>& schemes) {
  if (command_line.size() != 2) return std::nullopt;
  auto url = Url::parse(command_line[1]);
  if (!url) return std::nullopt;
  if (std::find(schemes.begin(), schemes.end(), url->scheme) == schemes.end()) return std::nullopt;
  return url->to_string();
}

std::shared_ptr<DeepLink> make(Options options) { return std::make_shared<DeepLinkPlugin>(std::move(options)); }

}  // namespace casement::plugins::deep_link
