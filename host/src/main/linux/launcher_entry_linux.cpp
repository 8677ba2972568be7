#include "main/linux/launcher_entry.hpp"

#include "casement/ascii.hpp"

namespace tessle::host::linux_desktop {

namespace {

// Any object path will do; docks match on the launcher's URI.
std::string object_path(const std::string& app_id) {
  std::string path = "/";
  for (char c : app_id) path += (casement::is_ascii_alnum(c) ? c : '/');
  return g_variant_is_object_path(path.c_str()) ? path : std::string("/com/canonical/unity/launcherentry");
}

}  // namespace

std::string launcher_uri(const std::string& app_id) { return "application://" + app_id + ".desktop"; }

void update_launcher_count(casement::platform::SessionBus& bus, const std::string& app_id, std::int64_t count, bool visible) {
  bus.post([app_id, count, visible](GDBusConnection* connection, const std::string&) {
    // No bus, no dock to read the count: nothing to report.
    if (!connection) return;
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(count));
    g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(visible));
    std::string uri = launcher_uri(app_id);
    (void)g_dbus_connection_emit_signal(connection, nullptr, object_path(app_id).c_str(), kLauncherEntryInterface,
                                        kLauncherEntrySignal, g_variant_new("(sa{sv})", uri.c_str(), &properties),
                                        nullptr);
  });
}

}  // namespace tessle::host::linux_desktop
