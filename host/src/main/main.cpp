#include "main/platform_runtime.hpp"
#include "main/startup.hpp"

int main() {
  tessle::host::run({.runtime = tessle::host::platform_runtime(), .origins = tessle::host::platform_origins()});
}
