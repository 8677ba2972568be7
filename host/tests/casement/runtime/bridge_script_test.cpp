#include <gtest/gtest.h>

#include "runtime/common/bridge_script.hpp"

namespace {

TEST(BridgeScript, CallsTheBridgeWithItsConfigurationAsJson) {
  const std::string script = casement::detail::ipc_bridge_script("ipc://localhost/", "ma\"in</script>");
  EXPECT_TRUE(script.starts_with("("));
  EXPECT_NE(script.find(casement::detail::ipc_bridge_source()), std::string::npos);
  EXPECT_TRUE(script.ends_with(")({\"channel\":\"ipc://localhost/\",\"label\":\"ma\\\"in</script>\"});\n")) << script;
}

// The page's policy forbids both; a bridge that used them would fail there.
TEST(BridgeScript, UsesNeitherEvalNorTheFunctionConstructor) {
  const std::string_view source = casement::detail::ipc_bridge_source();
  EXPECT_TRUE(source.find("function (config)") != std::string_view::npos);
  for (std::string_view banned : {"eval(", "new Function", "Function(", "setTimeout('", "setTimeout(\""})
    EXPECT_EQ(source.find(banned), std::string_view::npos) << banned;
}

}  // namespace
