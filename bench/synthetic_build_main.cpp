// Writes the synthetic interface build into a folder, to embed it in the host
// (cmake -DTESSLE_FRONTEND_DIST=FOLDER) or to run the generator on it.

#include <cstdio>

#include "synthetic_build.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: synthetic-build FOLDER\n", stderr);
    return 2;
  }
  auto build = tessle::bench::write_synthetic_build(argv[1]);
  if (!build) {
    std::fprintf(stderr, "synthetic-build: %s\n", build.error().message.c_str());
    return 1;
  }
  std::printf("%zu files, %zu bytes\n", build->files, build->bytes);
  return 0;
}
