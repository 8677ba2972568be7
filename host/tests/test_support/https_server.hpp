#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the http plugin's tests and
// benchmark: HTTPS with a certificate of its own (written to a file the
// client is told to trust), plain HTTP, or a listener that never answers.
// One request per connection; every request it read is kept for the test.
// The path /hang-up closes the connection right after the request's head.

#include <arpa/inet.h>
#include <pthread.h>
#include <signal.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "test_support/temp_dir.hpp"

namespace test_support {

struct ReceivedRequest {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  std::string header(std::string_view name) const {
    for (auto& [n, v] : headers)
      if (strcasecmp(n.c_str(), std::string(name).c_str()) == 0) return v;
    return {};
  }
};

// The connection a handler answers on.
class Connection {
 public:
  Connection(int fd, SSL* ssl) : fd_(fd), ssl_(ssl) {}
  // False when the client has gone.
  bool write(std::string_view bytes) {
    while (!bytes.empty()) {
      long n = ssl_ ? SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()))
                    : ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  bool respond(int status, std::string_view reason, const std::vector<std::pair<std::string, std::string>>& headers,
               std::string_view body) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
    for (auto& [n, v] : headers) head += n + ": " + v + "\r\n";
    head += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    return write(head) && write(body);
  }
  long read(char* buffer, std::size_t size) {
    return ssl_ ? SSL_read(ssl_, buffer, static_cast<int>(size)) : ::recv(fd_, buffer, size, 0);
  }

 private:
  int fd_;
  SSL* ssl_;
};

class TestHttpServer {
 public:
  enum class Mode { Https, Plain, Silent };
  using Handler = std::function<void(const ReceivedRequest&, Connection&)>;

  // `names`: the host names the certificate is for.
  TestHttpServer(Mode mode, Handler handler, std::vector<std::string> names = {"localhost"})
      : mode_(mode), handler_(std::move(handler)) {
    if (mode_ == Mode::Https) make_tls(names);
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 64) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      throw std::runtime_error("the test server cannot listen");
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { accept_loop(); });
  }

  ~TestHttpServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    {
      std::lock_guard lock(mutex_);
      for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& t : workers_) t.join();
    ::close(listener_);
    if (ctx_) SSL_CTX_free(ctx_);
  }

  std::uint16_t port() const { return port_; }
  // The certificate as a PEM file, for the client to trust.
  std::string ca_file() const { return (dir_.path() / "cert.pem").string(); }
  int connections() const { return connections_.load(); }
  // Connections whose handler still runs.
  std::size_t open_connections() const {
    std::lock_guard lock(mutex_);
    return open_.size();
  }
  std::vector<ReceivedRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void make_tls(const std::vector<std::string>& names) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(names[0].c_str()), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    std::string san;
    for (auto& n : names) san += (san.empty() ? "DNS:" : ",DNS:") + n;
    san += ",IP:127.0.0.1";
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, san}, std::pair{NID_basic_constraints, std::string("critical,CA:TRUE")}}) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value.c_str());
      X509_add_ext(cert, ext, -1);
      X509_EXTENSION_free(ext);
    }
    X509_sign(cert, key, EVP_sha256());
    FILE* f = std::fopen(ca_file().c_str(), "w");
    PEM_write_X509(f, cert);
    std::fclose(f);
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx_, cert);
    SSL_CTX_use_PrivateKey(ctx_, key);
    X509_free(cert);
    EVP_PKEY_free(key);
  }

  void accept_loop() {
    for (;;) {
      int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0 || stopping_) {
        if (fd >= 0) ::close(fd);
        return;
      }
      ++connections_;
      std::lock_guard lock(mutex_);
      open_.push_back(fd);
      workers_.emplace_back([this, fd] { serve(fd); });
    }
  }

  void serve(int fd) {
    // A client that went away fails the writes instead of ending the test.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    SSL* ssl = nullptr;
    if (mode_ == Mode::Silent) {
      char c;
      while (::recv(fd, &c, 1, 0) > 0) {
      }
    } else if (mode_ == Mode::Plain || accept_tls(fd, ssl)) {
      Connection conn(fd, ssl);
      ReceivedRequest request;
      if (read_request(conn, request)) {
        {
          std::lock_guard lock(mutex_);
          requests_.push_back(request);
        }
        handler_(request, conn);
      }
    }
    if (ssl) {
      SSL_shutdown(ssl);
      SSL_free(ssl);
    }
    std::lock_guard lock(mutex_);
    std::erase(open_, fd);
    ::close(fd);
  }

  bool accept_tls(int fd, SSL*& ssl) {
    ssl = SSL_new(ctx_);
    SSL_set_fd(ssl, fd);
    return SSL_accept(ssl) == 1;
  }

  static bool read_request(Connection& conn, ReceivedRequest& out) {
    std::string data;
    char buffer[16384];
    std::size_t end;
    while ((end = data.find("\r\n\r\n")) == std::string::npos) {
      long n = conn.read(buffer, sizeof buffer);
      if (n <= 0) return false;
      data.append(buffer, static_cast<std::size_t>(n));
    }
    std::string head = data.substr(0, end);
    out.body = data.substr(end + 4);
    auto line_end = head.find("\r\n");
    std::string first = head.substr(0, line_end);
    auto s1 = first.find(' '), s2 = first.rfind(' ');
    out.method = first.substr(0, s1);
    out.target = first.substr(s1 + 1, s2 - s1 - 1);
    for (std::size_t pos = line_end; pos != std::string::npos && pos < head.size();) {
      auto next = head.find("\r\n", pos + 2);
      std::string line = head.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2);
      auto colon = line.find(':');
      if (colon != std::string::npos) {
        auto value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        out.headers.emplace_back(line.substr(0, colon), value);
      }
      pos = next;
    }
    // Hangs up on a client that is still sending its body.
    if (out.target == "/hang-up") return false;
    std::size_t length = out.header("Content-Length").empty() ? 0 : std::stoul(out.header("Content-Length"));
    while (out.body.size() < length) {
      long n = conn.read(buffer, sizeof buffer);
      if (n <= 0) return false;
      out.body.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }

  Mode mode_;
  Handler handler_;
  TempDir dir_;
  SSL_CTX* ctx_ = nullptr;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<std::thread> workers_;
  std::vector<int> open_;
  std::vector<ReceivedRequest> requests_;
};

}  // namespace test_support
