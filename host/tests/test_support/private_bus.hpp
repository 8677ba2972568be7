#pragma once

// A message bus of the test's own: no service files (nothing is activated),
// gone with the object.

#include <fstream>
#include <memory>
#include <string>

#include "test_support/child_process.hpp"
#include "test_support/temp_dir.hpp"

namespace test_support {

class PrivateBus {
 public:
  static constexpr const char* kDaemon = "/usr/bin/dbus-daemon";

  PrivateBus() {
    auto config = dir_.path() / "bus.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:dir="
                          << dir_.path().string()
                          << "</listen><auth>EXTERNAL</auth>"
                             "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    daemon_ = std::make_unique<ChildProcess>(ChildProcess::Options{
        .argv = {kDaemon, "--config-file=" + config.string(), "--nofork", "--print-address=1"}, .env = {}});
    auto line = daemon_->read_line(10000);
    if (!line || line->empty()) throw std::runtime_error("dbus-daemon gave no address");
    address_ = *line;
  }

  const std::string& address() const { return address_; }

 private:
  TempDir dir_;
  std::unique_ptr<ChildProcess> daemon_;
  std::string address_;
};

}  // namespace test_support
