#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "casement/url.hpp"

using casement::Url;

namespace {

struct HostCase {
  std::string text;
  const char* host;  // nullptr: does not parse
};

void expect_hosts(const std::vector<HostCase>& cases) {
  for (const auto& c : cases) {
    auto url = Url::parse(c.text);
    if (!c.host) {
      EXPECT_FALSE(url) << testing::PrintToString(c.text) << " read as " << testing::PrintToString(url->host);
      continue;
    }
    ASSERT_TRUE(url) << testing::PrintToString(c.text);
    EXPECT_EQ(url->host, c.host) << testing::PrintToString(c.text);
  }
}

TEST(Url, Ipv6LiteralsAreValidatedAndPrintedInTheirShortestForm) {
  expect_hosts({
      {"https://[::1]/", "[::1]"},
      {"https://[0:0:0:0:0:0:0:1]/", "[::1]"},
      {"https://[2001:DB8:0::00:1]:8443/", "[2001:db8::1]"},
      {"https://[2001:db8:0:0:1:0:0:1]/", "[2001:db8::1:0:0:1]"},  // the first of two longest runs
      {"https://[1:0:0:2:0:0:0:3]/", "[1:0:0:2::3]"},               // the longest run
      {"https://[1:0:2:3:4:5:6:7]/", "[1:0:2:3:4:5:6:7]"},          // one zero piece stays
      {"https://[::]/", "[::]"},
      {"https://[1::]/", "[1::]"},
      {"https://[::ffff:192.168.0.1]/", "[::ffff:c0a8:1]"},
      {"a://[::1]/", "[::1]"},
      {"https://[:]/", nullptr},
      {"https://[]/", nullptr},
      {"https://[:1]/", nullptr},
      {"https://[1:]/", nullptr},
      {"https://[1::2::3]/", nullptr},
      {"https://[:::]/", nullptr},
      {"https://[1:2:3:4:5:6:7]/", nullptr},
      {"https://[1:2:3:4:5:6:7:8:9]/", nullptr},
      {"https://[1:2:3:4:5:6:7::8]/", nullptr},
      {"https://[12345::]/", nullptr},
      {"https://[::g]/", nullptr},
      {"https://[::1%25eth0]/", nullptr},
      {"https://[::1.2.3]/", nullptr},
      {"https://[::1.2.3.4.5]/", nullptr},
      {"https://[::01.2.3.4]/", nullptr},
      {"https://[::256.2.3.4]/", nullptr},
      {"https://[1.2.3.4::]/", nullptr},
      {"https://[1:2:3:4:5:6:7:1.2.3.4]/", nullptr},
      {"https://[::1]x/", nullptr},
      {"https://[::1/", nullptr},
      {"a://[:]/", nullptr},
      {"https://[" + std::string(1'000'000, ':') + "]/", nullptr},
      {"https://[" + std::string(1'000'000, '1') + "]/", nullptr},
  });
}

TEST(Url, SpecialHostsEndingInANumberAreIpv4Addresses) {
  expect_hosts({
      {"https://127.0.0.1/", "127.0.0.1"},
      {"https://0x7F.1/", "127.0.0.1"},
      {"https://0177.0.0.01/", "127.0.0.1"},
      {"https://2130706433/", "127.0.0.1"},
      {"https://127.1./", "127.0.0.1"},
      {"https://%30x7f.1/", "127.0.0.1"},
      {"https://0x/", "0.0.0.0"},
      {"https://1.0x/", "1.0.0.0"},
      {"https://255.255.255.255/", "255.255.255.255"},
      {"https://1.foo/", "1.foo"},
      {"https://0x7g.1.example/", "0x7g.1.example"},
      {"a://127.1/", "127.1"},  // other schemes have opaque hosts
      {"https://256.0.0.1/", nullptr},
      {"https://1.2.3.4.5/", nullptr},
      {"https://1.2.3.256/", nullptr},
      {"https://1.16777216/", nullptr},
      {"https://4294967296/", nullptr},
      {"https://0x100000000/", nullptr},
      {"https://" + std::string(1000, '9') + "/", nullptr},
      {"https://09.1/", nullptr},
      {"https://foo.1/", nullptr},
      {"https://foo.0x1/", nullptr},
      {"https://1..2/", nullptr},
  });
}

TEST(Url, AceLabelsMustBeValidPunycode) {
  expect_hosts({
      {"https://XN--BCHER-KVA.example/", "xn--bcher-kva.example"},
      {"https://xn--bcher-kva.example/", "xn--bcher-kva.example"},
      {"https://xn--/", nullptr},
      {"https://good.xn--/", nullptr},
      {"https://xn--abc-/", nullptr},      // decodes to plain ASCII
      {"https://xn--zz/", nullptr},        // no punycode
      {"https://xn--a-ecp.example/", nullptr},  // "a" and U+2488, which the mapping replaces
      {"https://b\xC3\xBC" "cher.xn--/", nullptr},
      {"https://%C3%BC%00.evil.example/", nullptr},  // the IDNA must see the whole host
      {"a://xn--/", "xn--"},  // an opaque host is no domain
  });
}

TEST(Url, OpaqueHostsRefuseForbiddenCodePointsAndEscapeControls) {
  expect_hosts({
      {"a://\x01:", "%01"},
      {"corvantel-tessle-prod://open\x01:", "open%01"},
      {"a://h\x7F" "\xC3\xA9/", "h%7F%C3%A9"},
      {"a://h%41/", "h%41"},
      {"a://H/", "H"},
      {"a://a<b/", nullptr},
      {"a://a^b/", nullptr},
      {"a://a|b/", nullptr},
      {"a://a b/", nullptr},
      {"a://:80/", nullptr},   // a port without a host
      {"a://u@/", nullptr},    // a user without a host
      {"file://u@h/", nullptr},
      {"file://h:80/", nullptr},
      {"file://[::1]:80/", nullptr},
  });
}

// What prints must read back as the same URL, and print the same again:
// whatever acts on the printed text sees what was checked.
void expect_round_trip(const std::string& text) {
  auto url = Url::parse(text);
  if (!url) return;
  const std::string printed = url->to_string();
  auto again = Url::parse(printed);
  ASSERT_TRUE(again) << testing::PrintToString(text) << " prints " << testing::PrintToString(printed);
  EXPECT_EQ(*again, *url) << testing::PrintToString(text) << " prints " << testing::PrintToString(printed);
  EXPECT_EQ(again->to_string(), printed) << testing::PrintToString(text);
}

TEST(Url, PrintsAsItParsed) {
  struct Case {
    const char* text;
    const char* printed;
  };
  const Case cases[] = {
      {"file:.//etc/passwd", "file:/.//etc/passwd"},
      {"file:.//", "file:/.//"},
      {"file:/..//x", "file:/.//x"},
      {"file:////x", "file:////x"},
      {"a://\x01:", "a://%01"},
      {"https://a b:p:q@h/", "https://a%20b:p%3Aq@h/"},
      {"https://a@b@h/", "https://a%40b@h/"},
      {"https://:@h/", "https://h/"},
      {"https://:p@h/", "https://:p@h/"},
      {"https://h:0443/", "https://h/"},
      {"https://h:/", "https://h/"},
      {"a://h:0/", "a://h:0/"},
      {"https://[::1]:8080/", "https://[::1]:8080/"},
  };
  for (const auto& c : cases) {
    auto url = Url::parse(c.text);
    ASSERT_TRUE(url) << testing::PrintToString(c.text);
    EXPECT_EQ(url->to_string(), c.printed) << testing::PrintToString(c.text);
    expect_round_trip(c.text);
  }
  auto file = Url::parse("file:.//etc/passwd");
  EXPECT_FALSE(file->has_authority);
  EXPECT_EQ(file->path, "//etc/passwd");
}

TEST(Url, GeneratedUrlsPrintAsTheyParsed) {
  // Texts over the characters that steer the parser, from a fixed seed.
  static constexpr std::string_view kStarts[] = {"https:", "http:", "file:", "a:", "A:", "https://", "a://", "file://"};
  static constexpr std::string_view kAlphabet = "/\\.:@[]?#%2eE01fxX- \x01\x7F\xC3\xA9";
  std::mt19937 rng(20240611);
  int parsed = 0;
  for (int n = 0; n < 5000; ++n) {
    std::string text(kStarts[rng() % std::size(kStarts)]);
    const std::size_t length = rng() % 14;
    for (std::size_t k = 0; k < length; ++k) text += kAlphabet[rng() % kAlphabet.size()];
    if (Url::parse(text)) ++parsed;
    expect_round_trip(text);
    if (testing::Test::HasFailure()) return;
  }
  EXPECT_GT(parsed, 500);  // the generator reaches the parser's paths
}

}  // namespace
