/*
 * Two maps are kept in step here: one owns the queries by router id, the other leads from browser,
 * frame and page id to that router id. Adding writes both and taking erases both, so each entry in
 * one has its partner in the other.
 */
#include "src/wrapper/pending_query_table.h"

#include <utility>

namespace platform {

PendingQueryTable::PendingQueryTable() = default;

PendingQueryTable::~PendingQueryTable() = default;

bool PendingQueryTable::Add(PendingQuery query) {
  // Built before the query is moved away below. Both keys are checked before either map is
  // touched, so a refused query leaves no half entry.
  PageKey key{query.browser_id, query.frame_id, query.page_query_id};
  if (by_id_.contains(query.id) || by_page_.contains(key))
    return false;
  by_page_.emplace(std::move(key), query.id);
  const int64_t id = query.id;
  by_id_.emplace(id, std::move(query));
  return true;
}

const PendingQuery* PendingQueryTable::Find(int64_t id) const {
  auto it = by_id_.find(id);
  return it == by_id_.end() ? nullptr : &it->second;
}

std::optional<int64_t> PendingQueryTable::FindByPage(
    int browser_id,
    const std::string& frame_id,
    int page_query_id) const {
  auto it = by_page_.find(PageKey{browser_id, frame_id, page_query_id});
  if (it == by_page_.end())
    return std::nullopt;
  return it->second;
}

bool PendingQueryTable::SetHandler(
    int64_t id,
    CefMessageRouterBrowserSide::Handler* handler) {
  auto it = by_id_.find(id);
  if (it == by_id_.end())
    return false;
  it->second.handler = handler;
  return true;
}

std::optional<PendingQuery> PendingQueryTable::Take(int64_t id) {
  auto it = by_id_.find(id);
  if (it == by_id_.end())
    return std::nullopt;
  PendingQuery query = std::move(it->second);
  by_id_.erase(it);
  // The moved-out query still carries the three values that form its page key.
  by_page_.erase(
      PageKey{query.browser_id, query.frame_id, query.page_query_id});
  return query;
}

// Returns ids, not pointers, so a caller may take queries out while walking the result.
std::vector<int64_t> PendingQueryTable::Select(const Filter& filter) const {
  std::vector<int64_t> ids;
  for (const auto& [id, query] : by_id_) {
    if (filter(query))
      ids.push_back(id);
  }
  return ids;
}

size_t PendingQueryTable::Count(const Filter& filter) const {
  size_t count = 0;
  for (const auto& entry : by_id_) {
    if (filter(entry.second))
      ++count;
  }
  return count;
}

}  // namespace platform
