// A signal handler connection that is disconnected when the connection goes.
//
//   GSignalConnection c = GSignalConnection::Connect(
//       widget, "destroy", G_CALLBACK(OnDestroy), this);
//
// The instance is watched through a weak reference: a connection that
// outlives its object does nothing on destruction, since GObject drops the
// handlers of a finalized instance itself.
//
// Threading: disconnect on the thread that owns the instance (for GTK
// objects, the UI thread); the weak reference itself is thread-safe.
#ifndef PLATFORM_SRC_GLIB_G_SIGNAL_CONNECTION_H_
#define PLATFORM_SRC_GLIB_G_SIGNAL_CONNECTION_H_

#include <glib-object.h>

#include <memory>
#include <utility>

class GSignalConnection {
 public:
  GSignalConnection() = default;
  // Takes over |handler_id|, a handler connected on |instance|.
  GSignalConnection(gpointer instance, gulong handler_id)
      : handler_id_(handler_id) {
    if (!instance || !handler_id)
      return;
    instance_.reset(new GWeakRef);
    g_weak_ref_init(instance_.get(), instance);
  }
  GSignalConnection(GSignalConnection&& other) noexcept
      : instance_(std::move(other.instance_)),
        handler_id_(std::exchange(other.handler_id_, 0)) {}
  GSignalConnection& operator=(GSignalConnection&& other) noexcept {
    if (this != &other) {
      Disconnect();
      instance_ = std::move(other.instance_);
      handler_id_ = std::exchange(other.handler_id_, 0);
    }
    return *this;
  }
  GSignalConnection(const GSignalConnection&) = delete;
  GSignalConnection& operator=(const GSignalConnection&) = delete;
  ~GSignalConnection() { Disconnect(); }

  static GSignalConnection Connect(gpointer instance,
                                   const char* signal,
                                   GCallback callback,
                                   gpointer data,
                                   GConnectFlags flags = GConnectFlags(0)) {
    gulong id =
        g_signal_connect_data(instance, signal, callback, data, nullptr, flags);
    return GSignalConnection(instance, id);
  }

  // True while the handler is connected and its instance alive.
  bool connected() const {
    StrongRef object = Instance();
    return object && g_signal_handler_is_connected(object.get(), handler_id_);
  }
  gulong handler_id() const { return handler_id_; }

  void Disconnect() {
    StrongRef object = Instance();
    if (object && g_signal_handler_is_connected(object.get(), handler_id_))
      g_signal_handler_disconnect(object.get(), handler_id_);
    instance_.reset();
    handler_id_ = 0;
  }

 private:
  struct WeakRefDeleter {
    void operator()(GWeakRef* ref) const {
      g_weak_ref_clear(ref);
      delete ref;
    }
  };

  struct ObjectUnref {
    void operator()(GObject* object) const { g_object_unref(object); }
  };
  using StrongRef = std::unique_ptr<GObject, ObjectUnref>;

  // A strong reference while the instance lives. Not a GRefPtr: that would
  // sink a still-floating instance that is not ours to sink.
  StrongRef Instance() const {
    if (!instance_)
      return nullptr;
    return StrongRef(static_cast<GObject*>(g_weak_ref_get(instance_.get())));
  }

  // Heap-allocated because a GWeakRef must not move once initialised.
  std::unique_ptr<GWeakRef, WeakRefDeleter> instance_;
  gulong handler_id_ = 0;
};

#endif  // PLATFORM_SRC_GLIB_G_SIGNAL_CONNECTION_H_
