// Owns the GError a GLib call reports through its GError** parameter:
//
//   GErrorHolder err;
//   if (!g_file_get_contents(path, &data, &size, err.out()))
//     Log(err.message());
//
// Threading: one holder belongs to one thread at a time.
#ifndef PLATFORM_SRC_GLIB_G_ERROR_HOLDER_H_
#define PLATFORM_SRC_GLIB_G_ERROR_HOLDER_H_

#include <glib.h>

#include <utility>

#include "src/glib/g_unique_ptr.h"

class GErrorHolder {
 public:
  GErrorHolder() = default;
  GErrorHolder(GErrorHolder&& other) noexcept
      : error_(std::exchange(other.error_, nullptr)) {}
  GErrorHolder& operator=(GErrorHolder&& other) noexcept {
    if (this != &other) {
      reset();
      error_ = std::exchange(other.error_, nullptr);
    }
    return *this;
  }
  GErrorHolder(const GErrorHolder&) = delete;
  GErrorHolder& operator=(const GErrorHolder&) = delete;
  ~GErrorHolder() { reset(); }

  // The out-parameter for a GLib call. An error held so far is freed first,
  // since GLib requires the slot to be empty.
  GError** out() {
    reset();
    return &error_;
  }

  GError* get() const { return error_; }
  explicit operator bool() const { return error_ != nullptr; }
  // Never null: empty when no error is held.
  const char* message() const {
    return error_ && error_->message ? error_->message : "";
  }
  bool Matches(GQuark domain, int code) const {
    return error_ && g_error_matches(error_, domain, code);
  }
  void reset() { g_clear_error(&error_); }
  GUniquePtr<GError> release() {
    return GUniquePtr<GError>(std::exchange(error_, nullptr));
  }

 private:
  GError* error_ = nullptr;
};

#endif  // PLATFORM_SRC_GLIB_G_ERROR_HOLDER_H_
