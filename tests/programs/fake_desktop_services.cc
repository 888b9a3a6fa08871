// Stand-ins for the desktop session's services on the session bus, for
// tests: the session manager's and the screen saver's and power
// management's inhibitors, and the file manager. Each service named on the
// command line is owned ("session-manager", "screensaver", "power",
// "file-manager"; "file-manager-fails" answers every call with an error;
// "session-manager-silent" takes calls and never answers them, as a hung
// service would).
// "ready" is printed once all names are owned, then one line per call:
//
//   SessionManager.Inhibit app=<id> xid=<n> flags=<n> cookie=<n> reason=<text>
//   SessionManager.Uninhibit cookie=<n>
//   ScreenSaver.Inhibit app=<id> cookie=<n> reason=<text>   (UnInhibit)
//   PowerManagement.Inhibit app=<id> cookie=<n> reason=<text> (UnInhibit)
//   FileManager1.ShowItems startup=<id> uris=<uri> <uri>...
//
//   SessionManager.Inhibit unanswered          (session-manager-silent)
//
// and "<Service>.Gone cookie=<n>" when the holder of an inhibitor left the
// bus without releasing it (what the real services watch for).
#include <gio/gio.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

// GDBus checks incoming arguments against these signatures before it calls OnCall, so the format
// strings there can rely on the types. A change here needs the matching change in OnCall.
constexpr char kXml[] = R"(<node>
  <interface name='org.gnome.SessionManager'>
    <method name='Inhibit'>
      <arg type='s' direction='in'/><arg type='u' direction='in'/>
      <arg type='s' direction='in'/><arg type='u' direction='in'/>
      <arg type='u' direction='out'/>
    </method>
    <method name='Uninhibit'><arg type='u' direction='in'/></method>
  </interface>
  <interface name='org.freedesktop.ScreenSaver'>
    <method name='Inhibit'>
      <arg type='s' direction='in'/><arg type='s' direction='in'/>
      <arg type='u' direction='out'/>
    </method>
    <method name='UnInhibit'><arg type='u' direction='in'/></method>
  </interface>
  <interface name='org.freedesktop.PowerManagement.Inhibit'>
    <method name='Inhibit'>
      <arg type='s' direction='in'/><arg type='s' direction='in'/>
      <arg type='u' direction='out'/>
    </method>
    <method name='UnInhibit'><arg type='u' direction='in'/></method>
  </interface>
  <interface name='org.freedesktop.FileManager1'>
    <method name='ShowItems'>
      <arg type='as' direction='in'/><arg type='s' direction='in'/>
    </method>
    <method name='ShowFolders'>
      <arg type='as' direction='in'/><arg type='s' direction='in'/>
    </method>
    <method name='ShowItemProperties'>
      <arg type='as' direction='in'/><arg type='s' direction='in'/>
    </method>
  </interface>
</node>)";

// One row per service. The option is matched with the command line; the label starts the printed
// lines and also selects the branch in OnCall.
struct Service {
  const char* option;
  const char* bus_name;
  const char* path;
  const char* interface;
  const char* label;
};

// For power management the interface name is longer than the bus name, which is why the two are
// separate fields.
constexpr Service kServices[] = {
    {"session-manager", "org.gnome.SessionManager", "/org/gnome/SessionManager",
     "org.gnome.SessionManager", "SessionManager"},
    {"screensaver", "org.freedesktop.ScreenSaver",
     "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
     "ScreenSaver"},
    {"power", "org.freedesktop.PowerManagement",
     "/org/freedesktop/PowerManagement/Inhibit",
     "org.freedesktop.PowerManagement.Inhibit", "PowerManagement"},
    {"file-manager", "org.freedesktop.FileManager1",
     "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
     "FileManager1"},
};

// An inhibitor that has been granted and not yet released, with the bus watch that notices its
// holder leaving.
struct Held {
  std::string label;
  std::string owner;
  guint watch = 0;
};

GDBusNodeInfo* g_node = nullptr;
// Keyed by cookie. Hold adds entries; Release and OnHolderVanished remove them, each ending the
// watch as well.
std::map<guint32, Held> g_held;
// One counter serves all services, so a cookie is unique across them.
guint32 g_next_cookie = 1;
bool g_file_manager_fails = false;
bool g_session_manager_silent = false;
int g_names_wanted = 0;
int g_names_owned = 0;

// Flushing after each line matters because output to a pipe is otherwise buffered, and a waiting
// test would not see the line.
void Print(const std::string& line) {
  printf("%s\n", line.c_str());
  fflush(stdout);
}

// Runs once for each watch, so a client that held two inhibitors gives two lines.
void OnHolderVanished(GDBusConnection*, const char*, gpointer data) {
  const guint32 cookie = GPOINTER_TO_UINT(data);
  auto it = g_held.find(cookie);
  if (it == g_held.end())
    return;
  // The entry is used for the line and for the watch id, so it is erased last.
  Print(it->second.label + ".Gone cookie=" + std::to_string(cookie));
  g_bus_unwatch_name(it->second.watch);
  g_held.erase(it);
}

guint32 Hold(GDBusConnection* bus,
             const std::string& label,
             const char* sender) {
  const guint32 cookie = g_next_cookie++;
  Held& held = g_held[cookie];
  held.label = label;
  held.owner = sender;
  // Watches the caller's own bus name. The cookie travels inside the pointer argument, so there is
  // nothing to free when the watch ends.
  held.watch = g_bus_watch_name_on_connection(
      bus, sender, G_BUS_NAME_WATCHER_FLAGS_NONE, nullptr, OnHolderVanished,
      GUINT_TO_POINTER(cookie), nullptr);
  return cookie;
}

// Ending the watch here is what keeps a properly released inhibitor from printing a Gone line
// later. An unknown cookie is ignored.
void Release(guint32 cookie) {
  auto it = g_held.find(cookie);
  if (it == g_held.end())
    return;
  g_bus_unwatch_name(it->second.watch);
  g_held.erase(it);
}

void OnCall(GDBusConnection* bus,
            const char* sender,
            const char* /*path*/,
            const char* /*interface*/,
            const char* method,
            GVariant* parameters,
            GDBusMethodInvocation* invocation,
            gpointer data) {
  // The row of kServices that main registered with this object; one handler serves all the
  // interfaces.
  const Service* service = static_cast<const Service*>(data);
  const std::string label = service->label;
  const std::string name = label + "." + method;
  if (label == "FileManager1") {
    if (g_file_manager_fails) {
      // Returning an error completes the call, so nothing more may be sent for this invocation.
      g_dbus_method_invocation_return_dbus_error(
          invocation, "org.freedesktop.DBus.Error.Failed", "no window");
      Print(name + " failed");
      return;
    }
    GVariantIter* uris = nullptr;
    const char* startup = nullptr;
    // The iterator is allocated and has to be freed below. The & makes startup point into the
    // parameters, which stay valid during the call.
    g_variant_get(parameters, "(as&s)", &uris, &startup);
    std::string line = name + " startup=" + startup + " uris=";
    const char* uri = nullptr;
    bool first = true;
    while (g_variant_iter_next(uris, "&s", &uri)) {
      line += (first ? "" : " ") + std::string(uri);
      first = false;
    }
    g_variant_iter_free(uris);
    Print(line);
    // None of the file manager's methods has an out argument, so the reply is empty.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    return;
  }
  // Tested before Hold, so a silent session manager hands out no cookie, watches nobody and prints
  // no Gone line.
  if (label == "SessionManager" && g_session_manager_silent) {
    // The invocation is kept and never returned: the caller's wait is all
    // it gets.
    Print(name + " unanswered");
    return;
  }
  if (std::string(method) == "Inhibit") {
    const guint32 cookie = Hold(bus, label, sender);
    std::string line;
    if (label == "SessionManager") {
      const char* app = nullptr;
      const char* reason = nullptr;
      guint32 xid = 0;
      guint32 flags = 0;
      // The arguments arrive as app, xid, reason, flags. The printed line puts the reason last, so
      // that free text with spaces cannot be confused with the fields before it.
      g_variant_get(parameters, "(&su&su)", &app, &xid, &reason, &flags);
      line = name + " app=" + app + " xid=" + std::to_string(xid) +
             " flags=" + std::to_string(flags) +
             " cookie=" + std::to_string(cookie) + " reason=" + reason;
    } else {
      const char* app = nullptr;
      const char* reason = nullptr;
      g_variant_get(parameters, "(&s&s)", &app, &reason);
      line = name + " app=" + app + " cookie=" + std::to_string(cookie) +
             " reason=" + reason;
    }
    // The line is printed before the reply is sent, so it is already out when the caller learns
    // its cookie.
    Print(line);
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(u)", cookie));
    return;
  }
  // What remains is Uninhibit or UnInhibit, and both carry just a cookie. One that is not held
  // still gets its line and an empty reply.
  guint32 cookie = 0;
  g_variant_get(parameters, "(u)", &cookie);
  Release(cookie);
  Print(name + " cookie=" + std::to_string(cookie));
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

// Only method calls are handled; the interfaces declare no properties, so there is no getter or
// setter.
const GDBusInterfaceVTable kVtable = {OnCall, nullptr, nullptr, {}};

void OnNameAcquired(GDBusConnection*, const char*, gpointer) {
  // Acquisition is reported from the main loop, which starts after main has counted all wanted
  // names, so "ready" cannot come too early.
  if (++g_names_owned == g_names_wanted)
    Print("ready");
}

// Reached when a name is already owned by someone else, as DO_NOT_QUEUE gives up instead of
// waiting in line. Exiting tells the test at once instead of leaving it to wait for "ready".
void OnNameLost(GDBusConnection*, const char* name, gpointer) {
  Print(std::string("lost ") + name);
  exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  std::set<std::string> wanted;
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    // The two special options set a flag and then stand for the ordinary service. As wanted is a
    // set, giving both forms registers the service once.
    if (option == "file-manager-fails") {
      g_file_manager_fails = true;
      option = "file-manager";
    }
    if (option == "session-manager-silent") {
      g_session_manager_silent = true;
      option = "session-manager";
    }
    wanted.insert(option);
  }
  g_node = g_dbus_node_info_new_for_xml(kXml, nullptr);
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) {
    Print("no bus");
    return 1;
  }
  for (const Service& service : kServices) {
    // The loop goes over the table and not the arguments, so an option matching no row has no
    // effect.
    if (!wanted.count(service.option))
      continue;
    ++g_names_wanted;
    // The object is registered before its name is requested, so a client that sees the name appear
    // also finds the object. The rows are static, so the pointer passed as user data stays valid.
    g_dbus_connection_register_object(
        bus, service.path,
        g_dbus_node_info_lookup_interface(g_node, service.interface), &kVtable,
        const_cast<Service*>(&service), nullptr, nullptr);
    g_bus_own_name_on_connection(bus, service.bus_name,
                                 G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
                                 OnNameAcquired, OnNameLost, nullptr, nullptr);
  }
  // With no names requested OnNameAcquired never runs, so the line has to come from here.
  if (g_names_wanted == 0)
    Print("ready");
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // Nothing quits this loop; the program runs until it is killed or OnNameLost exits.
  g_main_loop_run(loop);
  return 0;
}
