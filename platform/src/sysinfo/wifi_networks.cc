/*
 * Asks NetworkManager for its devices and follows each Wi-Fi device to its active access point and
 * that one's SSID. ConnectedWifiNetworks opens one BusConnection, lists the devices and hands each
 * path to ConnectedSsid, which reads properties through it. The calls block and run one after
 * another. A failed property read skips that device; a failed connection or device list gives an
 * empty result.
 */
#include "src/sysinfo/wifi_networks.h"

#include <gio/gio.h>

#include "src/glib/g_error_holder.h"
#include "src/glib/g_ref_ptr.h"
#include "src/glib/g_unique_ptr.h"

namespace {

constexpr char kService[] = "org.freedesktop.NetworkManager";
constexpr char kManagerPath[] = "/org/freedesktop/NetworkManager";
constexpr char kManagerInterface[] = "org.freedesktop.NetworkManager";
constexpr char kDeviceInterface[] = "org.freedesktop.NetworkManager.Device";
constexpr char kWirelessInterface[] =
    "org.freedesktop.NetworkManager.Device.Wireless";
constexpr char kAccessPointInterface[] =
    "org.freedesktop.NetworkManager.AccessPoint";
constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";
// NM_DEVICE_TYPE_WIFI.
constexpr guint32 kWifiDeviceType = 2;
constexpr int kCallTimeoutMs = 1000;

// A private connection that is closed when it goes.
class BusConnection {
 public:
  BusConnection() {
    // On failure connection_ stays null, so get() must be checked before Call or Property is used.
    GUniqueChars address(
        g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr));
    if (!address)
      return;
    // A connection made from an address is not GIO's shared one, so the destructor can close it
    // without cutting off other users. The message-bus flag makes GIO send the Hello that the bus
    // expects before other messages.
    connection_ =
        GRefPtr<GDBusConnection>::Adopt(g_dbus_connection_new_for_address_sync(
            address.get(),
            static_cast<GDBusConnectionFlags>(
                G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr));
  }
  ~BusConnection() {
    if (connection_)
      g_dbus_connection_close_sync(connection_.get(), nullptr, nullptr);
  }
  BusConnection(const BusConnection&) = delete;
  BusConnection& operator=(const BusConnection&) = delete;

  GDBusConnection* get() const { return connection_.get(); }

  // The reply of |method|, of |reply_type|; null on any error.
  GUniquePtr<GVariant> Call(const char* path,
                            const char* interface,
                            const char* method,
                            GVariant* parameters,
                            const char* reply_type) const {
    GErrorHolder error;
    // The call consumes a floating |parameters|, so callers can pass g_variant_new results
    // directly. A reply of another type is an error too, so callers can unpack a non-null reply
    // without checking its type.
    return GUniquePtr<GVariant>(g_dbus_connection_call_sync(
        connection_.get(), kService, path, interface, method, parameters,
        G_VARIANT_TYPE(reply_type), G_DBUS_CALL_FLAGS_NO_AUTO_START,
        kCallTimeoutMs, nullptr, error.out()));
  }

  // The value of the property, when it has |type|; null otherwise.
  GUniquePtr<GVariant> Property(const char* path,
                                const char* interface,
                                const char* name,
                                const char* type) const {
    GUniquePtr<GVariant> reply =
        Call(path, kPropertiesInterface, "Get",
             g_variant_new("(ss)", interface, name), "(v)");
    if (!reply)
      return nullptr;
    // The reply is a tuple holding a variant: child 0 is the box, and the value has to be taken
    // out of it.
    GUniquePtr<GVariant> value(g_variant_get_child_value(reply.get(), 0));
    GUniquePtr<GVariant> inner(g_variant_get_variant(value.get()));
    // The "(v)" reply type says nothing about what is inside the box, so it is checked here,
    // before callers use typed getters on it.
    if (!g_variant_is_of_type(inner.get(), G_VARIANT_TYPE(type)))
      return nullptr;
    return inner;
  }

 private:
  GRefPtr<GDBusConnection> connection_;
};

// The SSID of the network |device| is connected to; empty when none.
std::string ConnectedSsid(const BusConnection& bus, const char* device) {
  GUniquePtr<GVariant> type =
      bus.Property(device, kDeviceInterface, "DeviceType", "u");
  // Checked first, because other kinds of device have no wireless interface to ask.
  if (!type || g_variant_get_uint32(type.get()) != kWifiDeviceType)
    return {};
  GUniquePtr<GVariant> access_point =
      bus.Property(device, kWirelessInterface, "ActiveAccessPoint", "o");
  if (!access_point)
    return {};
  // Points into |access_point|, which must outlive the next Property call.
  const char* ap_path = g_variant_get_string(access_point.get(), nullptr);
  // D-Bus has no null object path; "/" stands for no access point.
  if (g_strcmp0(ap_path, "/") == 0)
    return {};
  GUniquePtr<GVariant> ssid =
      bus.Property(ap_path, kAccessPointInterface, "Ssid", "ay");
  if (!ssid)
    return {};
  gsize length = 0;
  const auto* bytes = static_cast<const char*>(
      g_variant_get_fixed_array(ssid.get(), &length, sizeof(guchar)));
  // An SSID is raw bytes without a terminator and need not be UTF-8, so it is copied by length.
  return std::string(bytes ? bytes : "", bytes ? length : 0);
}

}  // namespace

std::vector<std::string> ConnectedWifiNetworks() {
  std::vector<std::string> names;
  BusConnection bus;
  if (!bus.get())
    return names;
  GUniquePtr<GVariant> devices =
      bus.Call(kManagerPath, kManagerInterface, "GetDevices", nullptr, "(ao)");
  if (!devices)
    return names;
  GUniquePtr<GVariant> paths(g_variant_get_child_value(devices.get(), 0));
  const gsize count = g_variant_n_children(paths.get());
  // A Wi-Fi device takes up to three calls, each with its own timeout, so ten slow ones can block
  // for nearly 30 seconds.
  for (gsize i = 0; i < count; ++i) {
    GUniquePtr<GVariant> path(g_variant_get_child_value(paths.get(), i));
    std::string ssid =
        ConnectedSsid(bus, g_variant_get_string(path.get(), nullptr));
    // Names are not made unique: two adapters on one network list it twice.
    if (!ssid.empty())
      names.push_back(std::move(ssid));
  }
  return names;
}
