#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "context/app_context.hpp"
#include "context/context_dump.hpp"

namespace {

struct ToolRun {
  int status;
  std::string out;
};

ToolRun run(const std::string& arguments) {
  const std::string command = std::string(CONTEXT_DUMP_PATH) + " " + arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, {}};
  ToolRun result{0, {}};
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.out.append(buffer, n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST(ContextDumpTool, PrintsTheContextAsOneLine) {
  auto context = tessle::context::build_context(casement::custom_scheme_origins());
  ASSERT_TRUE(context);
  const ToolRun result = run("");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, tessle::context::dump_context(*context) + "\n");
}

TEST(ContextDumpTool, RefusesArguments) {
  EXPECT_EQ(run("--help").status, 0);
  const ToolRun result = run("--pretty");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
}

}  // namespace
