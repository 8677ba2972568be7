#include <gtest/gtest.h>

#include "casement/utf8.hpp"
#include "plugins/single_instance/handover.hpp"

using casement::utf8_lossy;
using casement::plugins::single_instance::decode_handover;
using casement::plugins::single_instance::encode_handover;
using casement::plugins::single_instance::Handover;

namespace {
const std::string kFffd = "\xEF\xBF\xBD";
}

TEST(Handover, EncodesTheDirectoryThenEachItemAfterABar) {
  EXPECT_EQ(encode_handover("/home/u", {"/opt/tessle", "corvantel-tessle-prod://auth"}),
            "/home/u|/opt/tessle|corvantel-tessle-prod://auth");
  EXPECT_EQ(encode_handover("", {"/opt/tessle"}), "|/opt/tessle");
  EXPECT_EQ(encode_handover("/", {}), "/");
}

TEST(Handover, ReadsBackWhatWasSent) {
  for (const Handover& h : {Handover{"/home/u", {"/opt/tessle"}}, Handover{"/home/u", {"/opt/tessle", "", "x y"}},
                            Handover{"", {"/opt/tessle", "corvantel-tessle-prod://auth#id_token=a.b.c"}},
                            Handover{"/h\xC3\xA9", {"/opt/t\xE2\x82\xAC", "\xF0\x9F\x98\x80"}}})
    EXPECT_EQ(decode_handover(encode_handover(h.cwd, h.args)), h);
}

TEST(Handover, SplitsAtEveryBar) {
  EXPECT_EQ(decode_handover(encode_handover("/w", {"/opt/tessle", "a|b||c"})),
            (Handover{"/w", {"/opt/tessle", "a", "b", "", "c"}}));
  // A directory with a bar in it shifts its tail into the arguments.
  EXPECT_EQ(decode_handover("/a|b|/opt/tessle"), (Handover{"/a", {"b", "/opt/tessle"}}));
  EXPECT_EQ(decode_handover(""), (Handover{"", {}}));
  EXPECT_EQ(decode_handover("|"), (Handover{"", {""}}));
}

TEST(Handover, InvalidUtf8ArrivesAsReplacementCharacters) {
  EXPECT_EQ(decode_handover("/w|/opt/tessle|a\xFF" "b|\xC3"), (Handover{"/w", {"/opt/tessle", "a" + kFffd + "b", kFffd}}));
}

TEST(Utf8Lossy, ReplacesEachMaximalInvalidSubpart) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain ascii", "plain ascii"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},  // é € 😀 kept
      {"\x80", kFffd},                                   // a lone continuation byte
      {"\x80\xBF", kFffd + kFffd},                       // each one on its own
      {"\xE2\x82", kFffd},                               // truncated at the end: one for the prefix
      {"\xE2\x82" "a", kFffd + "a"},                     // truncated before an ASCII byte
      {"\xF0\x9F\x98", kFffd},                           // truncated four-byte sequence
      {"\xC0\xAF", kFffd + kFffd},                       // overlong lead bytes never start a sequence
      {"\xE0\x80\xAF", kFffd + kFffd + kFffd},           // overlong three-byte form
      {"\xED\xA0\x80", kFffd + kFffd + kFffd},           // a surrogate
      {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // past U+10FFFF
      {"\xF5\xFF", kFffd + kFffd},
      {"a\xE2\x28\xA1z", "a" + kFffd + "(" + kFffd + "z"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_lossy(c.in), c.out) << testing::PrintToString(c.in);
}
