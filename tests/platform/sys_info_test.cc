// CefSysInfo on this machine, and the Wi-Fi names it asks NetworkManager
// for, from a stand-in NetworkManager on a bus of the test's own.
#include "include/cef_sys_info.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "include/base/cef_bind.h"
#include "include/cef_task.h"
#include "include/cef_waitable_event.h"
#include "src/glib/g_ref_ptr.h"
#include "src/glib/g_unique_ptr.h"
#include "src/sysinfo/wifi_networks.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/temp_home.h"

namespace {

// Upper limit in milliseconds for the event waits and the bus call, so that a missing answer fails
// the test and does not hang it.
constexpr int kWaitMs = 10000;

// For text that is empty or all blanks, find_last_not_of returns npos, and npos + 1 wraps to 0, so
// everything is erased. For "ab \n" the last kept character is at 1 and the erase starts at 2.
std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of("\n ") + 1);
  return text;
}

// Expected values are read from the system while the test runs, so it carries no figures of a
// particular machine.
TEST(CefSysInfoTest, TellsTheFiguresOfThisMachine) {
  CefRefPtr<CefSysInfo> info = CefSysInfo::Create(nullptr);
  EXPECT_EQ(info->NumberOfProcessors(), get_nprocs());
  struct sysinfo memory = {};
  ASSERT_EQ(sysinfo(&memory), 0);
  // totalram counts units of mem_unit bytes. The product is formed in 64 bits before the shift by
  // 20 turns bytes into units of 1048576: 8589934592 bytes give 8192.
  EXPECT_EQ(
      info->AmountOfPhysicalMemoryMB(),
      static_cast<int>(
          static_cast<uint64_t>(memory.totalram) * memory.mem_unit >> 20));

  struct statvfs root = {};
  ASSERT_EQ(statvfs("/", &root), 0);
  // statvfs counts f_blocks in units of f_frsize, not of f_bsize.
  EXPECT_EQ(info->AmountOfTotalDiskSpace("/"),
            static_cast<int64_t>(root.f_blocks) * root.f_frsize);
  EXPECT_GT(info->AmountOfTotalDiskSpace("/"), 0);
  // Free space can change between two calls, so it is only held against the total and not compared
  // with an exact figure.
  EXPECT_LE(info->AmountOfFreeDiskSpace("/"),
            info->AmountOfTotalDiskSpace("/"));
  for (const char* path : {"/no/such/folder", ""}) {
    EXPECT_EQ(info->AmountOfTotalDiskSpace(path), 0) << path;
    EXPECT_EQ(info->AmountOfFreeDiskSpace(path), 0) << path;
  }

  EXPECT_EQ(info->HostName().ToString(),
            Trimmed(test_support::ReadFile("/proc/sys/kernel/hostname")));
  EXPECT_EQ(info->HardwareModelName().ToString(),
            Trimmed(test_support::ReadFile("/sys/class/dmi/id/product_name")));
#if defined(__x86_64__)
  EXPECT_EQ(info->ProcessCPUArchitecture().ToString(), "x86_64");
  EXPECT_FALSE(info->CPUVender().empty());
#endif
  EXPECT_FALSE(info->OperatingSystemName().empty());
  EXPECT_FALSE(info->OperatingSystemArchitecture().empty());
}

// Records the answers and the threads they came on.
class RecordingCallback : public CefSysInfoCallback {
 public:
  // The event is manual-reset and starts unsignaled. Once set it stays set, so a wait that begins
  // after the answer still returns.
  RecordingCallback()
      : wifi_done_(CefWaitableEvent::CreateWaitableEvent(false, false)) {}

  void HardwareInfo(const CefString& manufacturer,
                    const CefString& model) override {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back("hardware:" + manufacturer.ToString() + "|" +
                     model.ToString());
    // The flag can only go from true to false, so one answer on a wrong thread is remembered
    // whatever follows. The test also compares the calls, since the flag would stay true with no
    // answer at all.
    on_file_thread_ = on_file_thread_ && CefCurrentlyOn(TID_FILE_BACKGROUND);
  }
  // Records only that the answer came: the addresses and network names depend on the machine.
  void WifiMacDataReady(const std::vector<CefString>& macs,
                        const std::vector<CefString>& ssids) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      calls_.push_back("wifi");
      on_file_thread_ = on_file_thread_ && CefCurrentlyOn(TID_FILE_BACKGROUND);
    }
    // Signals after the entry is recorded, so the woken test finds it, and outside the lock, so
    // the test need not wait for the mutex at once.
    wifi_done_->Signal();
  }

  // Returns a copy made under the lock, which the test can compare while the file thread is free
  // to add more.
  std::vector<std::string> calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  bool on_file_thread() {
    std::lock_guard<std::mutex> lock(mutex_);
    return on_file_thread_;
  }
  CefRefPtr<CefWaitableEvent> wifi_done() { return wifi_done_; }

 private:
  std::mutex mutex_;
  std::vector<std::string> calls_;
  bool on_file_thread_ = true;
  CefRefPtr<CefWaitableEvent> wifi_done_;

  IMPLEMENT_REFCOUNTING(RecordingCallback);
};

void SignalEvent(CefRefPtr<CefWaitableEvent> event) {
  event->Signal();
}

TEST(CefSysInfoTest, AnswersTheHardwareLookUpOnceOnTheFileThreadThenLetsGo) {
  CefRefPtr<RecordingCallback> callback = new RecordingCallback();
  CefRefPtr<CefSysInfo> info = CefSysInfo::Create(callback);
  EXPECT_FALSE(callback->HasOneRef());  // held until the look-up
  info->GetHardwareInfo();
  info->GetHardwareInfo();  // a second call does nothing
  // The Wi-Fi answer is the later of the two, so waiting for it covers the hardware answer as
  // well.
  ASSERT_TRUE(callback->wifi_done()->TimedWait(kWaitMs));
  // Whatever else was queued on the thread has run too.
  auto flushed = CefWaitableEvent::CreateWaitableEvent(true, false);
  // Both checks at the end depend on this: an answer from the second GetHardwareInfo would have
  // been recorded by now, and a task that was still finishing when it signaled has let go of its
  // reference to the callback.
  ASSERT_TRUE(
      CefPostTask(TID_FILE_BACKGROUND, base::BindOnce(&SignalEvent, flushed)));
  ASSERT_TRUE(flushed->TimedWait(kWaitMs));

  const std::string board =
      Trimmed(test_support::ReadFile("/sys/class/dmi/id/board_vendor")) + "|" +
      Trimmed(test_support::ReadFile("/sys/class/dmi/id/board_name"));
  EXPECT_EQ(callback->calls(),
            (std::vector<std::string>{"hardware:" + board, "wifi"}));
  EXPECT_TRUE(callback->on_file_thread());
  // The service keeps no reference: an owner that holds the service and is
  // its callback makes no cycle.
  EXPECT_TRUE(callback->HasOneRef());
}

// A stand-in NetworkManager: the manager's GetDevices, each device's
// DeviceType and ActiveAccessPoint, each access point's Ssid, served on its
// own thread from a bus connection of its own.
class FakeNetworkManager {
 public:
  struct Device {
    std::string path;
    // 1 is Ethernet and 2 is Wi-Fi.
    guint32 type;
    std::string access_point;  // "/" when not connected
  };

  FakeNetworkManager(std::string address,
                     std::vector<Device> devices,
                     std::map<std::string, std::string> ssids)
      : address_(std::move(address)),
        devices_(std::move(devices)),
        ssids_(std::move(ssids)),
        ready_(CefWaitableEvent::CreateWaitableEvent(false, false)),
        context_(g_main_context_new()) {
    // Starts in the constructor's body, when the members that Serve uses, including those declared
    // with defaults, are initialized.
    thread_ = std::thread([this] { Serve(); });
  }
  // The flag is set before the wakeup, so the loop in Serve sees it when its blocking iteration
  // returns. A wakeup that comes just before the loop blocks is not lost: GLib lets the next
  // iteration return at once. The join keeps the members alive until the thread has finished with
  // them.
  ~FakeNetworkManager() {
    stopping_ = true;
    g_main_context_wakeup(context_.get());
    thread_.join();
  }

  // True once the name is owned and the objects answer.
  bool WaitUntilReady() { return ready_->TimedWait(kWaitMs) && serving_; }

 private:
  // GIO checks incoming calls against this description, so the types here must agree with the
  // variants the handlers build: "ao" for the device list, "u", "o" and "ay" for the properties.
  static constexpr char kXml[] =
      "<node>"
      " <interface name='org.freedesktop.NetworkManager'>"
      "  <method name='GetDevices'><arg type='ao' direction='out'/></method>"
      " </interface>"
      " <interface name='org.freedesktop.NetworkManager.Device'>"
      "  <property name='DeviceType' type='u' access='read'/>"
      " </interface>"
      " <interface name='org.freedesktop.NetworkManager.Device.Wireless'>"
      "  <property name='ActiveAccessPoint' type='o' access='read'/>"
      " </interface>"
      " <interface name='org.freedesktop.NetworkManager.AccessPoint'>"
      "  <property name='Ssid' type='ay' access='read'/>"
      " </interface>"
      "</node>";

  // Does not look at the method name because GetDevices is the only method kXml declares; a second
  // one would need a branch here. Runs on the serving thread, whose context was the default one
  // when the object was registered.
  static void OnMethodCall(GDBusConnection*,
                           const char*,
                           const char*,
                           const char*,
                           const char*,
                           GVariant*,
                           GDBusMethodInvocation* invocation,
                           gpointer user_data) {
    auto* self = static_cast<FakeNetworkManager*>(user_data);
    GVariantBuilder paths;
    g_variant_builder_init(&paths, G_VARIANT_TYPE("ao"));
    // Keeps the order of devices_, which the test on name order relies on.
    for (const Device& device : self->devices_)
      g_variant_builder_add(&paths, "o", device.path.c_str());
    // A D-Bus reply body is a tuple, hence "(ao)" around the array. g_variant_new uses up the
    // builder, and the return call takes over the invocation, so neither is released here.
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(ao)", &paths));
  }

  // One handler serves both kinds of object and tells them apart by path: devices are searched
  // first, then the access points in ssids_.
  static GVariant* OnGetProperty(GDBusConnection*,
                                 const char*,
                                 const char* path,
                                 const char*,
                                 const char* name,
                                 GError**,
                                 gpointer user_data) {
    auto* self = static_cast<FakeNetworkManager*>(user_data);
    const std::string property(name);
    for (const Device& device : self->devices_) {
      if (device.path != path)
        continue;
      if (property == "DeviceType")
        return g_variant_new_uint32(device.type);
      if (property == "ActiveAccessPoint")
        return g_variant_new_object_path(device.access_point.c_str());
    }
    auto it = self->ssids_.find(path);
    if (it == self->ssids_.end() || property != "Ssid")
      return nullptr;
    // An SSID is a byte string, so it goes out with its length in bytes and no terminating null.
    // "Café \"net\"" is 11 bytes in UTF-8, because the é takes two.
    return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, it->second.data(),
                                     it->second.size(), 1);
  }

  void Register(GDBusConnection* connection,
                GDBusNodeInfo* node,
                const char* path,
                const char* interface) {
    static const GDBusInterfaceVTable vtable = {
        &OnMethodCall, &OnGetProperty, nullptr, {}};
    // The object is handed over as a bare pointer with no release function. It stays valid because
    // the destructor joins the thread, which closes the connection before it ends.
    g_dbus_connection_register_object(
        connection, path, g_dbus_node_info_lookup_interface(node, interface),
        &vtable, this, nullptr, nullptr);
  }

  // Makes its own context the thread's default before anything is registered, since GIO delivers
  // an object's calls to the context that was the default at registration. Without that they would
  // go to a context this thread does not run.
  void Serve() {
    g_main_context_push_thread_default(context_.get());
    // A connection of its own, not the process-wide shared one, so it can be closed here without
    // affecting other users of the bus.
    GRefPtr<GDBusConnection> connection =
        GRefPtr<GDBusConnection>::Adopt(g_dbus_connection_new_for_address_sync(
            address_.c_str(),
            static_cast<GDBusConnectionFlags>(
                G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr));
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kXml, nullptr);
    if (connection && node) {
      Register(connection.get(), node, "/org/freedesktop/NetworkManager",
               "org.freedesktop.NetworkManager");
      for (const Device& device : devices_) {
        Register(connection.get(), node, device.path.c_str(),
                 "org.freedesktop.NetworkManager.Device");
        Register(connection.get(), node, device.path.c_str(),
                 "org.freedesktop.NetworkManager.Device.Wireless");
      }
      for (const auto& [path, ssid] : ssids_) {
        Register(connection.get(), node, path.c_str(),
                 "org.freedesktop.NetworkManager.AccessPoint");
      }
      // The name is requested after the objects are registered, so a client that finds the name
      // owned also finds the objects. The blocking call works although the loop is not running
      // yet, because GIO reads the reply on its own worker thread.
      GUniquePtr<GVariant> owned(g_dbus_connection_call_sync(
          connection.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
          "org.freedesktop.DBus", "RequestName",
          g_variant_new("(su)", "org.freedesktop.NetworkManager", 4u),
          G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kWaitMs, nullptr,
          nullptr));
      // Stays 0 if the call fails, which leaves serving_ false.
      guint32 result = 0;
      if (owned)
        g_variant_get(owned.get(), "(u)", &result);
      serving_ = result == 1;  // the primary owner
    }
    // Signals after a failure too, so WaitUntilReady can return false right away and not only
    // after the full wait. serving_ is set before this, so the woken thread reads the final value.
    ready_->Signal();
    while (!stopping_)
      g_main_context_iteration(context_.get(), TRUE);
    if (connection)
      g_dbus_connection_close_sync(connection.get(), nullptr, nullptr);
    if (node)
      g_dbus_node_info_unref(node);
    // The context must be popped on the thread that pushed it, after the last use of the
    // connection.
    g_main_context_pop_thread_default(context_.get());
  }

  // The serving thread reads these three without a lock, which works because they are const and
  // set before it starts.
  const std::string address_;
  const std::vector<Device> devices_;
  const std::map<std::string, std::string> ssids_;
  CefRefPtr<CefWaitableEvent> ready_;
  std::atomic<bool> serving_{false};
  std::atomic<bool> stopping_{false};
  GUniquePtr<GMainContext> context_;
  std::thread thread_;
};

class WifiNetworksTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* saved = getenv("DBUS_SYSTEM_BUS_ADDRESS");
    // Copies the text, since a later setenv may invalidate the pointer from getenv. had_address_
    // keeps a variable that was unset apart from one that was empty.
    saved_address_ = saved ? saved : "";
    had_address_ = saved != nullptr;
    // The old value is saved before this line because gtest runs TearDown even when an ASSERT in
    // SetUp fails.
    ASSERT_TRUE(bus_.Start(SOLVENDA_DBUS_CONFIG));
    // The bus stands in for the system bus.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", bus_.address().c_str(), 1);
  }
  // The environment belongs to the whole process, so later tests would otherwise look for the
  // system bus at an address that is gone.
  void TearDown() override {
    if (had_address_)
      setenv("DBUS_SYSTEM_BUS_ADDRESS", saved_address_.c_str(), 1);
    else
      unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  }

  test_support::PrivateSessionBus bus_;
  std::string saved_address_;
  bool had_address_ = false;
};

// The manager is local to the test body, so it disconnects before the fixture's bus goes away.
TEST_F(WifiNetworksTest, NamesTheNetworksOfConnectedWifiDevicesInOrder) {
  FakeNetworkManager manager(
      bus_.address(),
      {
          {"/org/freedesktop/NetworkManager/Devices/1", 1, "/"},  // Ethernet
          {"/org/freedesktop/NetworkManager/Devices/2", 2,
           "/org/freedesktop/NetworkManager/AccessPoint/7"},
          {"/org/freedesktop/NetworkManager/Devices/3", 2, "/"},  // idle
          {"/org/freedesktop/NetworkManager/Devices/4", 2,
           "/org/freedesktop/NetworkManager/AccessPoint/9"},
      },
      {{"/org/freedesktop/NetworkManager/AccessPoint/7", "Café \"net\""},
       {"/org/freedesktop/NetworkManager/AccessPoint/9", "Second"}});
  ASSERT_TRUE(manager.WaitUntilReady());
  // Device 1 is not Wi-Fi and device 3 has no access point, so two names remain, in device order.
  // The quotes and the é must arrive unescaped.
  EXPECT_EQ(ConnectedWifiNetworks(),
            (std::vector<std::string>{"Café \"net\"", "Second"}));
}

TEST_F(WifiNetworksTest, NoNetworkManagerOrNoBusGivesNoNames) {
  EXPECT_TRUE(ConnectedWifiNetworks().empty());  // nobody owns the name
  // Before this the bus could be reached but the name had no owner; now the connection itself
  // fails. Both must give an empty list.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  EXPECT_TRUE(ConnectedWifiNetworks().empty());
}

}  // namespace
