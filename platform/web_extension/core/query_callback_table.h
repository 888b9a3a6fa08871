// The page callbacks of pending window.cefQuery calls, keyed by frame and
// query id, and the rules for how long they stay: a failure, a success of a
// one-shot query, a cancel from the page, a "done" from the browser or a new
// document in the frame ends a query.
//
// Callers take the callbacks out (or copy them) before calling into page
// script, so that script running from a callback may change the table.
//
// Threading: the web process's main thread (the owner of the JS values).
#ifndef PLATFORM_WEB_EXTENSION_CORE_QUERY_CALLBACK_TABLE_H_
#define PLATFORM_WEB_EXTENSION_CORE_QUERY_CALLBACK_TABLE_H_

#include <glib.h>
#include <jsc/jsc.h>

#include <cstddef>
#include <map>
#include <optional>
#include <utility>

#include "src/glib/g_ref_ptr.h"

namespace web_extension {

class QueryCallbackTable {
 public:
  struct Callbacks {
    // Either may be null: the page did not pass that function.
    GRefPtr<JSCValue> on_success;
    GRefPtr<JSCValue> on_failure;
    bool persistent = false;
  };

  QueryCallbackTable() = default;
  QueryCallbackTable(const QueryCallbackTable&) = delete;
  QueryCallbackTable& operator=(const QueryCallbackTable&) = delete;

  // Keeps |callbacks| for the query; an older entry with the same key goes.
  void Add(guint64 frame_id, int query_id, Callbacks callbacks);

  // The callbacks a response of the browser goes to; empty for an unknown
  // query. The entry stays only for a success of a persistent query.
  std::optional<Callbacks> TakeForResponse(guint64 frame_id,
                                           int query_id,
                                           bool success);

  // Drops one query; false when it was not pending.
  bool Remove(guint64 frame_id, int query_id);
  // Drops every query of a frame.
  void RemoveFrame(guint64 frame_id);
  void Clear();

  bool Contains(guint64 frame_id, int query_id) const;
  size_t size() const { return entries_.size(); }

 private:
  using Key = std::pair<guint64, int>;
  std::map<Key, Callbacks> entries_;
};

}  // namespace web_extension

#endif  // PLATFORM_WEB_EXTENSION_CORE_QUERY_CALLBACK_TABLE_H_
