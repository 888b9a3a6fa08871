/*
 * Stores callbacks in an ordered map whose key puts the frame id before the query id, so one
 * frame's queries lie next to each other and can be erased as a range.
 */
#include "web_extension/core/query_callback_table.h"

namespace web_extension {

void QueryCallbackTable::Add(guint64 frame_id,
                             int query_id,
                             Callbacks callbacks) {
  entries_.insert_or_assign(Key(frame_id, query_id), std::move(callbacks));
}

std::optional<QueryCallbackTable::Callbacks>
QueryCallbackTable::TakeForResponse(guint64 frame_id,
                                    int query_id,
                                    bool success) {
  auto it = entries_.find(Key(frame_id, query_id));
  if (it == entries_.end())
    return std::nullopt;
  // Returns a copy, leaving the entry in place for further responses.
  if (success && it->second.persistent)
    return it->second;
  Callbacks taken = std::move(it->second);
  entries_.erase(it);
  return taken;
}

bool QueryCallbackTable::Remove(guint64 frame_id, int query_id) {
  return entries_.erase(Key(frame_id, query_id)) > 0;
}

void QueryCallbackTable::RemoveFrame(guint64 frame_id) {
  // The bounds span every possible int: for frame 7, from (7, G_MININT32) to (7, G_MAXINT32), so
  // neighbouring frames stay untouched.
  auto first = entries_.lower_bound(Key(frame_id, G_MININT32));
  auto last = entries_.upper_bound(Key(frame_id, G_MAXINT32));
  entries_.erase(first, last);
}

void QueryCallbackTable::Clear() {
  entries_.clear();
}

bool QueryCallbackTable::Contains(guint64 frame_id, int query_id) const {
  return entries_.contains(Key(frame_id, query_id));
}

}  // namespace web_extension
