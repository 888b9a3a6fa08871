/*
 * Claims a name on the session bus over a private connection and swallows method calls that arrive
 * there. Start connects, installs the filter and only then requests the name, so callers of the
 * name find the filter in place. The filter runs on GDBus's thread and shares the heap-held state
 * with the test's thread: the count is atomic, and the answer mode is set before the filter is
 * installed.
 */
#include "tests/support/unanswering_primary.h"

#include <gio/gio.h>

#include <atomic>

namespace test_support {

struct UnansweringPrimaryState {
  GDBusConnection* connection = nullptr;
  guint filter = 0;
  bool answers_actions = false;
  std::atomic<int> unanswered{0};
};

namespace {

// Runs on GDBus's thread for every message that reaches the connection.
GDBusMessage* Filter(GDBusConnection* connection,
                     GDBusMessage* message,
                     gboolean incoming,
                     gpointer data) {
  auto* state = static_cast<UnansweringPrimaryState*>(data);
  // Outgoing messages, replies and signals pass through. Swallowing replies too would leave Start
  // waiting in vain for the answer to RequestName.
  if (!incoming || g_dbus_message_get_message_type(message) !=
                       G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
    return message;
  }
  if (state->answers_actions &&
      g_strcmp0(g_dbus_message_get_interface(message), "org.gtk.Actions") ==
          0 &&
      g_strcmp0(g_dbus_message_get_member(message), "DescribeAll") == 0) {
    GDBusMessage* reply = g_dbus_message_new_method_reply(message);
    // The text form of a one-element tuple holding an empty map: the application is described as
    // having no actions.
    g_dbus_message_set_body(reply, g_variant_new_parsed("(@a{s(bgav)} {},)"));
    g_dbus_connection_send_message(
        connection, reply, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
    g_object_unref(reply);
  } else {
    ++state->unanswered;
  }
  // The filter owns the message it is given. Dropping it and returning null ends its handling, so
  // GDBus does not send an error reply of its own, which would count as an answer.
  g_object_unref(message);
  return nullptr;
}

}  // namespace

UnansweringPrimary::~UnansweringPrimary() {
  if (!state_)
    return;
  if (state_->connection) {
    if (state_->filter)
      g_dbus_connection_remove_filter(state_->connection, state_->filter);
    g_dbus_connection_close_sync(state_->connection, nullptr, nullptr);
    g_object_unref(state_->connection);
  }
  delete state_;
}

bool UnansweringPrimary::Start(const std::string& application_id,
                               bool answers_actions) {
  // One attempt per object: the state stays after a failed start too, and the destructor cleans up
  // however much of it was set up.
  if (state_)
    return false;
  state_ = new UnansweringPrimaryState();
  state_->answers_actions = answers_actions;
  const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address)
    return false;
  state_->connection = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(
          G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  if (!state_->connection)
    return false;
  // Losing the bus must not end the test process.
  g_dbus_connection_set_exit_on_close(state_->connection, FALSE);
  state_->filter = g_dbus_connection_add_filter(state_->connection, &Filter,
                                                state_, nullptr);
  // 0x4: do not queue; reply 1: the primary owner.
  GVariant* reply = g_dbus_connection_call_sync(
      state_->connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
      "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", application_id.c_str(), 0x4u),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  if (!reply)
    return false;
  guint32 result = 0;
  g_variant_get(reply, "(u)", &result);
  g_variant_unref(reply);
  // Other replies count as failure, such as 3, which the bus gives when the name already has an
  // owner.
  return result == 1;
}

int UnansweringPrimary::unanswered() const {
  return state_ ? state_->unanswered.load() : 0;
}

}  // namespace test_support
