// The http plugin against local servers: the allowed host names are sent to
// 127.0.0.1 by the client's test seam, and the HTTPS server's own
// certificate is the one the client trusts.

#include <gtest/gtest.h>

#include <future>

#include "casement/plugins/http.hpp"
#include "plugins/http/fetch_request.hpp"
#include "plugins/http/http_client.hpp"
#include "plugins/http/transfer.hpp"
#include "test_support/https_server.hpp"
#include "test_support/shell.hpp"
#include "test_support/wait.hpp"

using casement::Bytes;
using casement::InvokeResponse;
using casement::Json;
using test_support::Connection;
using test_support::ReceivedRequest;
using test_support::TestHttpServer;
namespace http = casement::plugins::http;

namespace {

// The scopes every call of the tests' page gets.
class ScopedAuthority final : public casement::acl::PermissionAuthority {
 public:
  casement::Result<casement::CommandScopes> resolve(std::string_view, const casement::acl::CallSite&) const override {
    static const Json kEntries[] = {{{"url", "https://api.allowed.test/**"}},
                                    {{"url", "https://*.bucket.test/**"}},
                                    {{"url", "http://plain.allowed.test/**"}}};
    casement::CommandScopes scopes;
    for (const auto& e : kEntries) scopes.allowed.push_back(&e);
    return scopes;
  }
};

std::string text_of(const InvokeResponse& r) {
  const auto* json = std::get_if<Json>(&r.value);
  return json && json->is_string() ? json->get<std::string>() : (json ? json->dump() : "<bytes>");
}

// Four bytes of length, the arguments, then the body.
Bytes framed(const Json& args, std::string_view body) {
  std::string text = args.dump();
  Bytes out{static_cast<std::uint8_t>(text.size() >> 24), static_cast<std::uint8_t>(text.size() >> 16),
            static_cast<std::uint8_t>(text.size() >> 8), static_cast<std::uint8_t>(text.size())};
  out.insert(out.end(), text.begin(), text.end());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

bool has_header(const Json& headers, const std::string& name, const std::string& value) {
  return std::find(headers.begin(), headers.end(), Json::array({name, value})) != headers.end();
}

Json pairs(std::vector<std::pair<std::string, std::string>> headers) {
  Json out = Json::array();
  for (auto& [n, v] : headers) out.push_back(Json::array({n, v}));
  return out;
}

Json config(std::string url, Json extra = Json::object()) {
  extra["url"] = std::move(url);
  return {{"clientConfig", extra}};
}

// Answers by path: /echo sends the request body back, /big/{n} n bytes,
// /to?{location} redirects with 302, /see-other with 303 to /echo.
void serve(const ReceivedRequest& request, Connection& conn) {
  const std::string& t = request.target;
  if (t == "/echo") {
    conn.respond(200, "OK", {{"Content-Type", request.header("Content-Type")}, {"X-Method", request.method}},
                 request.body);
  } else if (t.starts_with("/big/")) {
    std::size_t size = std::stoul(t.substr(5));
    std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n";
    if (!conn.write(head)) return;
    std::string block(64 * 1024, '\0');
    for (std::size_t sent = 0; sent < size;) {
      std::size_t n = std::min(block.size(), size - sent);
      for (std::size_t i = 0; i < n; ++i) block[i] = static_cast<char>((sent + i) % 251);
      if (!conn.write(std::string_view(block).substr(0, n))) return;
      sent += n;
    }
  } else if (t.starts_with("/to?")) {
    conn.respond(302, "Found", {{"Location", t.substr(4)}}, "");
  } else if (t == "/see-other") {
    conn.respond(303, "See Other", {{"Location", "/echo"}}, "");
  } else {
    conn.respond(404, "Not Found", {}, "");
  }
}

class HttpPlugin : public ::testing::Test {
 protected:
  HttpPlugin() {
    std::string https = "127.0.0.1:" + std::to_string(server.port());
    std::string plain = "127.0.0.1:" + std::to_string(plain_server.port());
    std::string elsewhere = "127.0.0.1:" + std::to_string(other.port());
    http::Options options{.trusted_ca_file = server.ca_file(),
                          .connect_to = {"api.allowed.test:443:" + https, "eu.bucket.test:443:" + https,
                                         "api.allowed.test:80:" + plain, "plain.allowed.test:80:" + plain,
                                         "other.test:443:" + elsewhere, "other.test:80:" + elsewhere,
                                         "silent.bucket.test:443:127.0.0.1:" + std::to_string(silent.port())}};
    test_support::ShellSpec spec{.plugins = {http::make(options)}, .windows = {"main", "other"}};
    spec.context.permissionAuthority = std::make_shared<ScopedAuthority>();
    app = test_support::make_shell(std::move(spec));
  }

  InvokeResponse call(const std::string& command, casement::InvokeBody body, const std::string& window = "main") {
    return app->system().invoke_wait(window, "plugin:http|" + command, std::move(body));
  }
  std::uint64_t fetch(casement::InvokeBody body, const std::string& window = "main") {
    auto r = call("fetch", std::move(body), window);
    EXPECT_TRUE(r.ok) << text_of(r);
    return r.ok ? std::get<Json>(r.value).get<std::uint64_t>() : 0;
  }
  Json rid(std::uint64_t id) { return {{"rid", id}}; }
  // The whole body, read piece by piece; calls `each` with the resident
  // memory after every piece.
  std::string read_all(std::uint64_t id, std::function<void()> each = {}) {
    std::string body;
    for (;;) {
      auto r = call("fetch_read_body", rid(id));
      if (!r.ok) {
        ADD_FAILURE() << text_of(r);
        return body;
      }
      const auto& piece = std::get<Bytes>(r.value);
      if (piece.empty()) return body;
      body.append(piece.begin(), piece.end());
      if (each) each();
    }
  }

  TestHttpServer server{TestHttpServer::Mode::Https, serve, {"api.allowed.test", "eu.bucket.test"}};
  TestHttpServer plain_server{TestHttpServer::Mode::Plain, serve};
  TestHttpServer other{TestHttpServer::Mode::Https, serve, {"other.test"}};
  TestHttpServer silent{TestHttpServer::Mode::Silent, serve};
  std::unique_ptr<test_support::RunningApp> app;
};

TEST_F(HttpPlugin, JsonRoundTripOverHttpsAndPlainHttp) {
  const std::string body = R"({"hello":"wörld","n":[1,2,3]})";
  for (std::string url : {"https://api.allowed.test/echo", "https://eu.bucket.test/echo", "http://plain.allowed.test/echo"}) {
    SCOPED_TRACE(url);
    auto id = fetch(framed(config(url, {{"method", "post"}, {"headers", pairs({{"Content-Type", "application/json"}})}}), body));
    auto head = call("fetch_send", rid(id));
    ASSERT_TRUE(head.ok) << text_of(head);
    Json h = std::get<Json>(head.value);
    EXPECT_EQ(h["status"], 200);
    EXPECT_EQ(h["statusText"], "OK");
    EXPECT_EQ(h["url"], url);
    EXPECT_EQ(h["rid"], id);
    EXPECT_TRUE(has_header(h["headers"], "Content-Type", "application/json")) << h["headers"];
    EXPECT_TRUE(has_header(h["headers"], "X-Method", "POST"));
    EXPECT_EQ(Json::parse(read_all(id)), Json::parse(body));
    EXPECT_EQ(text_of(call("fetch_read_body", rid(id))), "no request of this page has the id " + std::to_string(id))
        << "the request is gone after its end";
  }
}

TEST_F(HttpPlugin, TargetsOutsideTheScopeAreRefusedBeforeAnyConnection) {
  struct Case {
    std::string url;
    bool at_send;  // refused at the redirection, not at fetch
  };
  const Case cases[] = {
      {"http://api.allowed.test/echo", false},                 // the allowed host over plain HTTP
      {"https://other.test/echo", false},                      // another host
      {"https://api.allowed.test@other.test/echo", false},     // the allowed name as user info
      {"https://other.test/echo#@api.allowed.test", false},
      {"https://bucket.test.other.test/echo", false},
      {"https://api.allowed.test/to?https://other.test/echo", true},
      {"https://api.allowed.test/to?http://api.allowed.test/echo", true},
      {"https://api.allowed.test/to?//other.test/echo", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    if (!c.at_send) {
      auto r = call("fetch", config(c.url));
      EXPECT_FALSE(r.ok);
      EXPECT_TRUE(text_of(r).starts_with("url not allowed on the configured scope: ")) << text_of(r);
      continue;
    }
    auto id = fetch(config(c.url));
    auto r = call("fetch_send", rid(id));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(text_of(r).starts_with("url not allowed on the configured scope: ")) << text_of(r);
  }
  EXPECT_EQ(other.connections(), 0);
  EXPECT_EQ(plain_server.connections(), 0);
}

TEST_F(HttpPlugin, RedirectionsWithinTheScopeAreFollowedAsABrowserDoes) {
  // A 303 after a POST: a GET without the body, at the final URL.
  auto id = fetch(framed(config("https://api.allowed.test/see-other", {{"method", "POST"}}), "payload"));
  auto head = call("fetch_send", rid(id));
  ASSERT_TRUE(head.ok) << text_of(head);
  EXPECT_EQ(std::get<Json>(head.value)["url"], "https://api.allowed.test/echo");
  EXPECT_TRUE(has_header(std::get<Json>(head.value)["headers"], "X-Method", "GET"));
  EXPECT_EQ(read_all(id), "");

  // No redirection allowed: the page gets the redirection itself.
  id = fetch(config("https://api.allowed.test/to?https://other.test/", {{"maxRedirections", 0}}));
  head = call("fetch_send", rid(id));
  ASSERT_TRUE(head.ok) << text_of(head);
  EXPECT_EQ(std::get<Json>(head.value)["status"], 302);
  EXPECT_EQ(other.connections(), 0);
}

TEST_F(HttpPlugin, AProxyOfTheOptionsCarriesTheRequest) {
  // The plain server stands in for the proxy: it is asked for a tunnel to
  // the allowed host, and refuses it; its refusal is no answer of the host.
  const std::string proxy = "http://127.0.0.1:" + std::to_string(plain_server.port());
  auto id = fetch(config("https://api.allowed.test/echo", {{"proxy", {{"all", {{"url", proxy}}}}}}));
  auto r = call("fetch_send", rid(id));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(text_of(r).starts_with("error sending request: ")) << text_of(r);
  auto seen = plain_server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "CONNECT");
  // The seam sends the tunnel where it sends the host's connections.
  EXPECT_EQ(seen[0].target, "127.0.0.1:" + std::to_string(server.port()));
}

// The memory it takes is measured by bench/http_bench.
TEST_F(HttpPlugin, ALargeBodyStreamsInPiecesOfBoundedSize) {
  constexpr std::size_t kSize = 50u * 1024 * 1024;
  auto id = fetch(config("https://api.allowed.test/big/" + std::to_string(kSize)));
  ASSERT_TRUE(call("fetch_send", rid(id)).ok);
  std::size_t size = 0, wrong = 0;
  std::uint64_t offset = 0;
  for (;;) {
    auto r = call("fetch_read_body", rid(id));
    ASSERT_TRUE(r.ok) << text_of(r);
    const auto& piece = std::get<Bytes>(r.value);
    if (piece.empty()) break;
    EXPECT_LE(piece.size(), http::kBufferBytes);
    for (auto b : piece) wrong += b != (offset++ % 251);
    size += piece.size();
  }
  EXPECT_EQ(size, kSize);
  EXPECT_EQ(wrong, 0u);
}

TEST_F(HttpPlugin, CancelStopsARequestAtAnyPoint) {
  // Mid-body: the server's writes fail once the client has gone.
  auto id = fetch(config("https://api.allowed.test/big/" + std::to_string(200u * 1024 * 1024)));
  ASSERT_TRUE(call("fetch_send", rid(id)).ok);
  ASSERT_TRUE(call("fetch_read_body", rid(id)).ok);
  EXPECT_TRUE(call("fetch_cancel", rid(id)).ok);
  EXPECT_FALSE(call("fetch_read_body", rid(id)).ok);
  EXPECT_FALSE(call("fetch_cancel", rid(id)).ok) << "the id is gone";

  // While the send waits for an answer that never comes: it is rejected.
  id = fetch(config("https://silent.bucket.test/"));
  std::promise<InvokeResponse> sent;
  app->system().invoke("main", "plugin:http|fetch_send", rid(id), casement::Origin::local(),
                       [&](InvokeResponse r) { sent.set_value(std::move(r)); });
  ASSERT_TRUE(test_support::wait_until([&] { return silent.connections() == 1; }));
  EXPECT_TRUE(call("fetch_cancel", rid(id)).ok);
  auto r = sent.get_future().get();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(text_of(r), http::kCancelledText);

  // Before the send.
  id = fetch(config("https://api.allowed.test/echo"));
  EXPECT_TRUE(call("fetch_cancel", rid(id)).ok);
  EXPECT_FALSE(call("fetch_send", rid(id)).ok);
}

TEST_F(HttpPlugin, AServerThatHangsUpDuringTheUploadFailsTheRequest) {
  auto id = fetch(framed(config("https://api.allowed.test/hang-up", {{"method", "PUT"}}), std::string(16 << 20, 'u')));
  auto r = call("fetch_send", rid(id));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(text_of(r).starts_with("error sending request: ")) << text_of(r);
}

TEST_F(HttpPlugin, AServerThatNeverAnswersTimesOut) {
  auto id = fetch(config("https://silent.bucket.test/", {{"connectTimeout", 300}}));
  auto r = call("fetch_send", rid(id));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(text_of(r), http::kTimedOutText);
}

TEST_F(HttpPlugin, ARequestBelongsToThePageThatMadeIt) {
  auto id = fetch(config("https://api.allowed.test/echo"));
  const std::string refused = "no request of this page has the id " + std::to_string(id);
  for (const char* command : {"fetch_send", "fetch_read_body", "fetch_cancel"}) {
    auto r = call(command, rid(id), "other");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(text_of(r), refused);
  }
  ASSERT_TRUE(call("fetch_send", rid(id)).ok) << "still the page's own";
  EXPECT_EQ(read_all(id), "");

  // When a page goes, its open requests are cancelled.
  auto theirs = fetch(config("https://api.allowed.test/big/" + std::to_string(200u * 1024 * 1024)), "other");
  ASSERT_TRUE(call("fetch_send", rid(theirs), "other").ok);
  const int before = server.connections();
  app->system().user_close("other");
  auto probe = fetch(config("https://api.allowed.test/echo"));
  ASSERT_TRUE(call("fetch_send", rid(probe)).ok);
  EXPECT_EQ(server.connections(), before + 1);
  // The big response's connection ends: the server's writer thread returns
  // and only the probe's requests remain open (none).
  EXPECT_TRUE(test_support::wait_until([&] { return server.open_connections() == 0; }));
}

TEST_F(HttpPlugin, ArgumentsThatCannotMakeARequestAreRefused) {
  struct Case {
    casement::InvokeBody body;
    std::string reason;
  };
  const Case cases[] = {
      {config("https://api.allowed.test/", {{"headers", pairs({{"X-A", "1\r\nX-Injected: 1"}})}}), std::string(http::kBadHeaderReason)},
      {config("https://api.allowed.test/", {{"headers", pairs({{"Bad Name", "1"}})}}), std::string(http::kBadHeaderReason)},
      {config("https://api.allowed.test/", {{"headers", pairs({{"host", "other.test"}})}}), std::string(http::kForbiddenHeaderReason)},
      {config("https://api.allowed.test/", {{"method", "GET /x HTTP/1.1"}}), std::string(http::kBadMethodReason)},
      {config("ftp://api.allowed.test/"), std::string(http::kBadSchemeReason)},
      {config("not a url"), std::string(http::kNotAUrlReason)},
      {Bytes{0, 0, 1, 0, '{'}, std::string(http::kBadFrameReason)},
  };
  for (const auto& c : cases) {
    auto r = call("fetch", c.body);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(text_of(r).ends_with(c.reason)) << text_of(r);
    EXPECT_TRUE(text_of(r).starts_with("invalid args `")) << text_of(r);
  }
  EXPECT_EQ(server.connections(), 0);
}

}  // namespace
