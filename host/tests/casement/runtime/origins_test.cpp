#include <gtest/gtest.h>

#include "casement/origins.hpp"
#include "casement/runtime/mock.hpp"
#include "runtime/common/origin_judge.hpp"

using casement::detail::judge;
using casement::detail::window_url;

namespace {

TEST(Origins, TheCustomSchemeFormsKeepTheSchemes) {
  const auto origins = casement::custom_scheme_origins();
  EXPECT_EQ(origins, (casement::Origins{"casement://localhost", "ipc://localhost", "asset://localhost"}));
  EXPECT_EQ(casement::runtime::mock::origins(), origins);
  EXPECT_EQ(window_url(origins, {casement::WindowUrl::Kind::App, "index.html"}), "casement://localhost/index.html");
  EXPECT_EQ(window_url(origins, {casement::WindowUrl::Kind::App, "/a/b.html"}), "casement://localhost/a/b.html");
  EXPECT_EQ(window_url(origins, {casement::WindowUrl::Kind::External, "https://example.com/x"}),
            "https://example.com/x");
}

TEST(Origins, LocalOnlyWhenPageAndRequestAreTheShells) {
  struct Case {
    const char* page;
    std::optional<std::string_view> request;
    bool local;
    const char* url;
  };
  const Case cases[] = {
      {"casement://localhost/index.html", "casement://localhost", true, "casement://localhost/index.html"},
      {"casement://localhost/chat/42?x=1", std::nullopt, true, "casement://localhost/chat/42?x=1"},
      {"CASEMENT://localhost/index.html", "casement://localhost", true, "CASEMENT://localhost/index.html"},
      // The host of a custom scheme is opaque: compared as written.
      {"casement://LOCALHOST/index.html", std::nullopt, false, "casement://LOCALHOST/index.html"},
      // A frame of another origin inside our page: its own origin counts.
      {"casement://localhost/index.html", "null", false, "null"},
      {"casement://localhost/index.html", "https://evil.example", false, "https://evil.example"},
      // A page that is not ours, whatever the request says.
      {"https://evil.example/", "casement://localhost", false, "https://evil.example/"},
      {"https://evil.example/", std::nullopt, false, "https://evil.example/"},
      {"casement://other/index.html", std::nullopt, false, "casement://other/index.html"},
      {"casement://localhost.evil.example/", std::nullopt, false, "casement://localhost.evil.example/"},
      {"casement://localhost:8080/", std::nullopt, false, "casement://localhost:8080/"},
      {"http://casement.localhost/index.html", std::nullopt, false, "http://casement.localhost/index.html"},
      {"", std::nullopt, false, ""},
      {"about:blank", std::nullopt, false, "about:blank"},
  };
  for (const auto& c : cases) {
    auto origin = judge("casement://localhost", c.page, c.request);
    EXPECT_EQ(origin.is_local(), c.local) << c.page << " " << c.request.value_or("-");
    EXPECT_EQ(origin.url, c.url) << c.page;
  }
}

}  // namespace
