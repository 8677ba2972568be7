// The WinHTTP client against a plain-HTTP server of the test's own on
// 127.0.0.1. (HTTPS needs a certificate the system's store trusts, which
// this test cannot install.)

#include <gtest/gtest.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "casement/json.hpp"
#include "plugins/http/http_client.hpp"

namespace http = casement::plugins::http;
using namespace std::chrono_literals;

namespace {

struct Received {
  std::string head;  // request line and headers
  std::string body;
};

bool send_all(SOCKET s, std::string_view bytes) {
  while (!bytes.empty()) {
    const int n = send(s, bytes.data(), static_cast<int>(bytes.size()), 0);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Answers each connection with the handler, one at a time.
class LoopbackServer {
 public:
  using Handler = std::function<void(const Received&, SOCKET)>;

  explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    int size = sizeof(address);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    listen(listener_, 4);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    closesocket(listener_);
    thread_.join();
    WSACleanup();
  }

  casement::Url url(std::string_view path) const {
    return *casement::Url::parse("http://127.0.0.1:" + std::to_string(port_) + std::string(path));
  }
  int requests() const { return requests_; }

 private:
  void serve() {
    for (;;) {
      SOCKET client = accept(listener_, nullptr, nullptr);
      if (client == INVALID_SOCKET) return;
      Received r;
      if (read_request(client, r)) {
        ++requests_;
        handler_(r, client);
      }
      shutdown(client, SD_SEND);
      closesocket(client);
    }
  }

  static bool read_request(SOCKET s, Received& r) {
    std::string data;
    char buffer[16 * 1024];
    std::size_t end;
    while ((end = data.find("\r\n\r\n")) == std::string::npos) {
      const int n = recv(s, buffer, sizeof(buffer), 0);
      if (n <= 0) return false;
      data.append(buffer, static_cast<std::size_t>(n));
    }
    r.head = data.substr(0, end);
    r.body = data.substr(end + 4);
    std::size_t length = 0;
    if (auto at = r.head.find("Content-Length: "); at != std::string::npos)
      length = std::stoul(r.head.substr(at + 16));
    while (r.body.size() < length) {
      const int n = recv(s, buffer, sizeof(buffer), 0);
      if (n <= 0) return false;
      r.body.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }

  Handler handler_;
  SOCKET listener_;
  std::uint16_t port_ = 0;
  std::atomic<int> requests_{0};
  std::thread thread_;
};

class Collect final : public http::ExchangeSink {
 public:
  bool on_head(http::ResponseHead h) override {
    head = std::move(h);
    return true;
  }
  bool on_body(std::span<const std::uint8_t> bytes) override {
    std::lock_guard lock(mutex);
    body.append(bytes.begin(), bytes.end());
    largest_piece = std::max(largest_piece, bytes.size());
    grew.notify_all();
    return true;
  }
  bool keep_going() override { return !stop; }

  const std::string* header(std::string_view name) const {
    for (const auto& [n, v] : head.headers)
      if (n == name) return &v;
    return nullptr;
  }

  http::ResponseHead head;
  std::mutex mutex;
  std::condition_variable grew;
  std::string body;
  std::size_t largest_piece = 0;
  std::atomic<bool> stop{false};
};

http::Request request_to(const casement::Url& url, std::string method = "GET") {
  http::Request r;
  r.method = std::move(method);
  r.url = url;
  return r;
}

TEST(WinHttpClient, AJsonRoundTrip) {
  LoopbackServer server([](const Received& r, SOCKET s) {
    // The request line, the page's header and the body, as the server saw them.
    const std::string line = r.head.substr(0, r.head.find("\r\n"));
    const bool has_header = r.head.find("\r\nX-Trace: one two\r\n") != std::string::npos;
    const std::string answer =
        casement::Json{{"line", line}, {"header", has_header}, {"got", casement::Json::parse(r.body)}}.dump();
    send_all(s, "HTTP/1.1 201 Created here\r\nContent-Type: application/json\r\nContent-Length: " +
                    std::to_string(answer.size()) + "\r\n\r\n" + answer);
  });
  auto request = request_to(server.url("/echo/a%20b?q=%C3%A9&x=1"), "POST");
  request.headers = {{"Content-Type", "application/json"}, {"X-Trace", "one two"}};
  const std::string sent = R"({"name":"caf\u00e9","n":[1,2]})";
  request.body.assign(sent.begin(), sent.end());
  Collect sink;
  auto client = http::make_http_client({});
  auto end = client->exchange(request, sink);
  ASSERT_TRUE(end) << end.error().message;
  EXPECT_EQ(*end, http::ExchangeEnd::Done);
  EXPECT_EQ(sink.head.status, 201);
  EXPECT_EQ(sink.head.status_text, "Created here");
  ASSERT_TRUE(sink.header("Content-Type"));
  EXPECT_EQ(*sink.header("Content-Type"), "application/json");
  auto answer = casement::Json::parse(sink.body);
  // The escapes reach the server as the URL holds them.
  EXPECT_EQ(answer["line"], "POST /echo/a%20b?q=%C3%A9&x=1 HTTP/1.1");
  EXPECT_EQ(answer["header"], true);
  EXPECT_EQ(answer["got"], casement::Json::parse(sent));
}

TEST(WinHttpClient, ARedirectionIsHandedBackNotFollowed) {
  LoopbackServer server([](const Received&, SOCKET s) {
    send_all(s, "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n");
  });
  Collect sink;
  auto end = http::make_http_client({})->exchange(request_to(server.url("/from")), sink);
  ASSERT_TRUE(end) << end.error().message;
  EXPECT_EQ(sink.head.status, 302);
  ASSERT_TRUE(sink.header("Location"));
  EXPECT_EQ(*sink.header("Location"), "/elsewhere");
  EXPECT_EQ(server.requests(), 1);
}

TEST(WinHttpClient, ALargeChunkedBodyComesInBoundedPieces) {
  // 8 MiB in uneven chunks of a repeating pattern.
  constexpr std::size_t kTotal = 8 << 20;
  auto byte_at = [](std::size_t i) { return static_cast<char>('a' + (i * 7 + i / 4093) % 26); };
  LoopbackServer server([&](const Received&, SOCKET s) {
    send_all(s, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    std::size_t at = 0, size = 1;
    while (at < kTotal) {
      const std::size_t n = std::min(kTotal - at, size);
      std::string chunk;
      for (std::size_t i = 0; i < n; ++i) chunk += byte_at(at + i);
      char length[32];
      std::snprintf(length, sizeof(length), "%zx\r\n", n);
      if (!send_all(s, length + chunk + "\r\n")) return;
      at += n;
      size = size * 3 % 700001 + 1;
    }
    send_all(s, "0\r\n\r\n");
  });
  Collect sink;
  auto end = http::make_http_client({})->exchange(request_to(server.url("/big")), sink);
  ASSERT_TRUE(end) << end.error().message;
  EXPECT_EQ(*end, http::ExchangeEnd::Done);
  ASSERT_EQ(sink.body.size(), kTotal);
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < kTotal; ++i) wrong += sink.body[i] != byte_at(i);
  EXPECT_EQ(wrong, 0u);
  EXPECT_LE(sink.largest_piece, 256u * 1024);
}

TEST(WinHttpClient, ACancelFromAnotherThreadEndsAStalledBody) {
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  LoopbackServer server([&](const Received&, SOCKET s) {
    send_all(s, "HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n" + std::string(1 << 20, 'x'));
    // Then nothing more until the test ends.
    std::unique_lock lock(mutex);
    released.wait(lock, [&] { return release; });
  });
  Collect sink;
  auto client = http::make_http_client({});
  std::optional<casement::Result<http::ExchangeEnd>> end;
  std::chrono::steady_clock::time_point stopped_at;
  std::thread exchange([&] { end = client->exchange(request_to(server.url("/stall")), sink); });
  {
    std::unique_lock lock(sink.mutex);
    ASSERT_TRUE(sink.grew.wait_for(lock, 10s, [&] { return sink.body.size() == 1u << 20; }));
  }
  std::this_thread::sleep_for(200ms);  // the next read waits on the network
  stopped_at = std::chrono::steady_clock::now();
  sink.stop = true;
  exchange.join();
  const auto took = std::chrono::steady_clock::now() - stopped_at;
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  released.notify_all();
  ASSERT_TRUE(end && *end) << (end ? end->error().message : "");
  EXPECT_EQ(**end, http::ExchangeEnd::Stopped);
  EXPECT_LT(took, 2s);
}

TEST(WinHttpClient, ARefusedConnectionIsAnError) {
  casement::Url url;
  {
    // A port that was free a moment ago and has no listener now.
    LoopbackServer server([](const Received&, SOCKET) {});
    url = server.url("/");
  }
  Collect sink;
  auto end = http::make_http_client({})->exchange(request_to(url), sink);
  ASSERT_FALSE(end);
  EXPECT_TRUE(end.error().message.starts_with("error sending request: ")) << end.error().message;
}

}  // namespace
