#include <gtest/gtest.h>

#include "casement/acl/glob.hpp"
#include "casement/acl/scope.hpp"
#include "casement/acl/url_pattern.hpp"
#include "casement/url.hpp"

using casement::Json;
using casement::Url;
using casement::acl::GlobPattern;
using casement::acl::UrlPattern;

TEST(GlobPattern, MatchesLabelsByFileNameGlobbing) {
  struct Case {
    const char* pattern;
    const char* label;
    bool matches;
  };
  const Case cases[] = {
      {"main", "main", true},      {"main", "main2", false},   {"main", "Main", false},   {"main", "mai", false},
      {"m*", "main", true},        {"*", "", true},            {"m?in", "main", true},    {"m?in", "min", false},
      {"m[a-c]in", "main", true},  {"m[!a]in", "main", false}, {"m[^a]in", "moin", true}, {"[]]x", "]x", true},
      {"a*b*c", "aXbYc", true},    {"a*b", "aXbYc", false},    {"*.*", "a/b.c", true},    {"?", "é", true},
      {"[é]", "é", true},          {"**", "any/thing", true},
  };
  for (const auto& c : cases) {
    auto p = GlobPattern::compile(c.pattern);
    ASSERT_TRUE(p) << c.pattern;
    EXPECT_EQ(p->matches(c.label), c.matches) << c.pattern << " ~ " << c.label;
  }
  EXPECT_FALSE(GlobPattern::compile("m[ain"));
  EXPECT_TRUE(GlobPattern::compile("MAIN")->matches("main", /*fold_case=*/true));
}

TEST(Url, ReadsTheAuthorityAsABrowserDoes) {
  struct Case {
    const char* text;
    const char* host;  // nullptr: does not parse
    const char* path;
  };
  const Case cases[] = {
      {"https://good.host@evil.host/", "evil.host", "/"},
      {"https://good.host:443@evil.host/", "evil.host", "/"},
      {"HTTPS://Good.HOST:443/a/../b", "good.host", "/b"},
      {"https://good%2Ehost/", "good.host", "/"},
      {"https://good.host%40evil.host/", nullptr, nullptr},
      {"https://good.host%2Fevil.host/", nullptr, nullptr},
      {"https://good.host\\@evil.host/", "good.host", "/@evil.host/"},
      {"https://b\xC3\xBC" "cher.example/", "xn--bcher-kva.example", "/"},
      {"https://\xEF\xBD\x87ood.host/", "good.host", "/"},  // a full-width "g"
      {"https://good.host:99999/", nullptr, nullptr},
      {"https://good.host:x/", nullptr, nullptr},
      {"https:///good.host/", nullptr, nullptr},
      {"https:good.host", nullptr, nullptr},
      {"https://good.host/%2e%2E/x/./y/.", "good.host", "/x/y/"},
      {"https://good.host/a b", "good.host", "/a%20b"},
      {"https://good.host", "good.host", "/"},
      {"https://good.host?https://evil.host/", "good.host", "/"},
  };
  for (const auto& c : cases) {
    auto url = Url::parse(c.text);
    if (!c.host) {
      EXPECT_FALSE(url) << c.text;
      continue;
    }
    ASSERT_TRUE(url) << c.text;
    EXPECT_EQ(url->host, c.host) << c.text;
    EXPECT_EQ(url->path, c.path) << c.text;
  }
  auto port = Url::parse("https://good.host:8443/");
  ASSERT_TRUE(port);
  EXPECT_EQ(port->port, 8443);
  EXPECT_EQ(Url::parse("https://good.host:443/")->port, std::nullopt);
}

TEST(UrlPattern, MatchesWhatTheUrlReallyIs) {
  struct Case {
    const char* pattern;
    const char* url;
    bool matches;
  };
  const Case cases[] = {
      {"https://good.host/**", "https://good.host/", true},
      {"https://good.host/**", "https://good.host", true},
      {"https://good.host/**", "https://GOOD.host/x/y?q#f", true},
      {"https://good.host/**", "https://good.host:443/x", true},
      {"https://good.host/**", "https://user:pw@good.host/x", true},
      {"https://good.host/**", "https://good.host:8443/", false},
      {"https://good.host/**", "http://good.host/", false},
      {"https://good.host/**", "https://good.host@evil.host/", false},
      {"https://good.host/**", "https://good.host.evil.host/", false},
      {"https://good.host/**", "https://evil.host/?https://good.host/", false},
      {"https://good.host/**", "https://evil.host/#https://good.host/", false},
      {"https://good.host/**", "https://evil.host\\@good.host/", false},
      {"https://good.host/**", "https://good.host%2eevil.host/", false},
      {"https://good.host/**", "https://good.host./", false},
      {"https://*.store.example/**", "https://bucket.store.example/key", true},
      {"https://*.store.example/**", "https://a.b.store.example/", true},
      {"https://*.store.example/**", "https://store.example/", false},
      {"https://*.store.example/**", "https://evilstore.example/", false},
      {"https://*.store.example/**", "https://bucket.store.example.evil.host/", false},
      {"https://*.store.example/**", "http://bucket.store.example/", false},
      {"mailto:*", "mailto:ann@example.com", true},
      {"mailto:*", "MAILTO:ann@example.com?subject=hi", true},
      {"mailto:*", "tel:+15550100", false},
      {"mailto:*", "https://example.com/", false},
      {"https://**", "https://any.example/x?y", true},
      {"https://**", "http://any.example/", false},
      {"https://**", "file:///etc/passwd", false},
      {"http://*", "http://any.example/a/b", true},
      {"https://good.host/a/*", "https://good.host/a/b", true},
      {"https://good.host/a/*", "https://good.host/a/", true},
      {"https://good.host/a/*", "https://good.host/a/b/c", false},
      {"https://good.host/a/*", "https://good.host/a/../b", false},
      {"https://good.host/a/%7e", "https://good.host/a/~", true},
      {"https://good.host/a/~", "https://good.host/a/%7E", true},
      {"https://good.host", "https://good.host/", true},
      {"https://good.host", "https://good.host/x", false},
      {"https://good.host:8443/**", "https://good.host:8443/x", true},
      {"https://good.host:8443/**", "https://good.host/x", false},
      {"https://h/**/a/**/b", "https://h/a/b", true},
      {"https://h/**/a/**/b", "https://h/x/a/y/z/b", true},
      {"https://h/**/a/**/b", "https://h/b/a", false},
      {"https://h/**/a*/**/b", "https://h/ab/b/ab/c", false},
      {"https://h/**/a*/**/b", "https://h/ab/c/ax/b", true},
      {"https://h/a/**/**", "https://h/a", true},
  };
  for (const auto& c : cases) {
    auto p = UrlPattern::compile(c.pattern);
    ASSERT_TRUE(p) << c.pattern;
    auto url = Url::parse(c.url);
    ASSERT_TRUE(url) << c.url;
    EXPECT_EQ(p->matches(*url), c.matches) << c.pattern << " ~ " << c.url;
  }
  for (const char* bad : {"https://good*.host/", "no scheme", "https://u@good.host/", "https://good.host/[a"})
    EXPECT_FALSE(UrlPattern::compile(bad)) << bad;
}

TEST(UrlScope, ADenialWinsAndUnparsableTargetsAreRefused) {
  const Json allow_any = {{"url", "https://**"}};
  const Json deny_evil = {{"url", "https://evil.host/**"}};
  const Json path_entry = {{"path", "$HOME/*"}};
  casement::CommandScopes scopes{{&path_entry, &allow_any}, {&deny_evil}};
  EXPECT_TRUE(casement::acl::scope_allows_url(scopes, "https://good.host/"));
  EXPECT_FALSE(casement::acl::scope_allows_url(scopes, "https://evil.host/x"));
  EXPECT_FALSE(casement::acl::scope_allows_url(scopes, "https://EVIL.host:443/x"));
  EXPECT_FALSE(casement::acl::scope_allows_url(scopes, "not a url"));
  EXPECT_FALSE(casement::acl::scope_allows_url(casement::CommandScopes{}, "https://good.host/"));
}

TEST(UrlScope, MalformedHostsPassNoScope) {
  const Json allow_any = {{"url", "https://**"}};
  casement::CommandScopes scopes{{&allow_any}, {}};
  for (const std::string& text :
       {std::string("https://[:]/"), "https://[" + std::string(1'000'000, ':') + "]/", std::string("https://xn--/"),
        std::string("https://a.xn--zz/"), std::string("https://256.0.0.1/"), std::string("https://foo.1/")})
    EXPECT_FALSE(casement::acl::scope_allows_url(scopes, text)) << text.substr(0, 40);
  EXPECT_TRUE(casement::acl::scope_allows_url(scopes, "https://[::1]/"));
  EXPECT_TRUE(casement::acl::scope_allows_url(scopes, "https://127.0.0.1/"));
}

TEST(UrlPattern, MatchesInTimeLinearPerDoubleStar) {
  // Taken one way after another, twelve "**" over 200 segments would not end.
  std::string pattern = "https://h";
  for (int k = 0; k < 12; ++k) pattern += "/**";
  std::string url = "https://h";
  for (int k = 0; k < 200; ++k) url += "/a";
  auto many = UrlPattern::compile(pattern + "/x");
  ASSERT_TRUE(many);
  EXPECT_FALSE(many->matches(*Url::parse(url)));
  EXPECT_TRUE(many->matches(*Url::parse(url + "/x")));
  // The fuzzer's finding: six "**", 60 segments.
  auto six = UrlPattern::compile("https://h/**/**/**/**/**/**/x");
  ASSERT_TRUE(six);
  std::string sixty = "https://h";
  for (int k = 0; k < 60; ++k) sixty += "/a";
  EXPECT_FALSE(six->matches(*Url::parse(sixty)));
}
