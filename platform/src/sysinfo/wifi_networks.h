// The names (SSIDs) of the Wi-Fi networks this machine is connected to, as
// NetworkManager tells them on the system bus. Empty when there is no
// system bus, NetworkManager does not run (it is never started for this)
// or no Wi-Fi device is connected.
//
// Threading: any thread but the UI thread: it blocks on the bus, each call
// for at most a second.
#ifndef PLATFORM_SRC_SYSINFO_WIFI_NETWORKS_H_
#define PLATFORM_SRC_SYSINFO_WIFI_NETWORKS_H_

#include <string>
#include <vector>

// In NetworkManager's device order. The system bus is the one that
// DBUS_SYSTEM_BUS_ADDRESS names, else the standard one; each call uses a
// connection of its own, closed before it returns.
std::vector<std::string> ConnectedWifiNetworks();

#endif  // PLATFORM_SRC_SYSINFO_WIFI_NETWORKS_H_
