#include "casement/plugins/http.hpp"

#include "casement/acl/scope.hpp"
#include "casement/app.hpp"
#include "casement/command_args.hpp"
#include "casement/log.hpp"
#include "plugins/http/fetch_request.hpp"
#include "plugins/http/page_table.hpp"
#include "plugins/http/transfer.hpp"

namespace casement::plugins::http {

namespace {

// "no request of this page has the id {rid}": also what another page's id
// gets, so that a page learns nothing of the others' requests.
std::string unknown_rid_text(std::uint64_t rid) { return "no request of this page has the id " + std::to_string(rid); }

// How long the exit waits for the requests' threads (a thread that waits on
// the network notices a cancel within about a second).
constexpr std::chrono::seconds kExitWait{5};

class HttpPlugin final : public Plugin {
 public:
  explicit HttpPlugin(Options options)
      : client_(make_http_client(options)), threads_(std::make_shared<ThreadCount>()) {}

  std::string_view name() const override { return kPluginName; }

  bool invoke(const AppHandle&, std::string_view command, Invoke& call) override {
    if (command == "fetch")
      fetch(command, call);
    else if (command == "fetch_send" || command == "fetch_read_body" || command == "fetch_cancel")
      with_request(command, call);
    else
      return false;
    return true;
  }

  void on_page_closed(const AppHandle&, const std::string& webview) override {
    for (auto& transfer : requests_->take_page(webview)) transfer->cancel();
  }

  void on_exit(const AppHandle&) override {
    for (auto& transfer : requests_->take_all()) transfer->cancel();
    if (!threads_->wait_idle(kExitWait)) log::warn("casement", "http: a request did not stop in time at exit");
  }

 private:
  using Table = PageTable<Transfer>;

  void fetch(std::string_view command, Invoke& call) {
    auto read = read_fetch(command, call.body);
    if (!read) {
      call.resolver.reject(Json(read.error().message));
      return;
    }
    // Before any connection; every redirection is checked again.
    if (!acl::scope_allows_url(call.scopes, read->request.url)) {
      call.resolver.reject(Json(not_allowed_text(read->request.url)));
      return;
    }
    auto transfer = std::make_shared<Transfer>(0, client_, std::move(read->request), call.scopes,
                                               read->max_redirections, threads_);
    std::uint64_t rid = requests_->add(call.webview, transfer);
    transfer->set_rid(rid);
    transfer->on_finished([requests = std::weak_ptr<Table>(requests_), rid, raw = transfer.get()] {
      if (auto table = requests.lock()) table->forget(rid, raw);
    });
    call.resolver.resolve(Json(rid));
  }

  void with_request(std::string_view command, Invoke& call) {
    CommandArgs args(command, call);
    auto rid = args.required_u64("rid");
    if (!rid) {
      call.resolver.reject(Json(rid.error().message));
      return;
    }
    if (command == "fetch_cancel") {
      auto transfer = requests_->take(call.webview, *rid);
      if (!transfer) {
        call.resolver.reject(Json(unknown_rid_text(*rid)));
        return;
      }
      transfer->cancel();
      call.resolver.resolve(nullptr);
      return;
    }
    auto transfer = requests_->find(call.webview, *rid);
    if (!transfer) {
      call.resolver.reject(Json(unknown_rid_text(*rid)));
      return;
    }
    if (command == "fetch_send")
      transfer->send(call.resolver);
    else
      transfer->read_body(call.resolver);
  }

  std::shared_ptr<HttpClient> client_;
  std::shared_ptr<ThreadCount> threads_;
  std::shared_ptr<Table> requests_ = std::make_shared<Table>();
};

}  // namespace

std::shared_ptr<Plugin> make(Options options) { return std::make_shared<HttpPlugin>(std::move(options)); }

}  // namespace casement::plugins::http
