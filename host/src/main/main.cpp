#include "main/startup.hpp"

int main() { tessle::host::run({}); }
