// The router's open queries, by router id and by the id the page gave them
// in its frame.
//
// Threading: UI thread (it belongs to the router).
#ifndef PLATFORM_SRC_WRAPPER_PENDING_QUERY_TABLE_H_
#define PLATFORM_SRC_WRAPPER_PENDING_QUERY_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/wrapper/cef_message_router.h"

namespace platform {

struct PendingQuery {
  int64_t id = 0;
  CefRefPtr<CefBrowser> browser;
  CefRefPtr<CefFrame> frame;
  // Kept apart so lookups need not call into the browser and frame again.
  int browser_id = 0;
  std::string frame_id;
  int page_query_id = 0;
  bool persistent = false;
  // The handler asked last (the one that took it, once one has).
  CefMessageRouterBrowserSide::Handler* handler = nullptr;
};

class PendingQueryTable {
 public:
  using Filter = std::function<bool(const PendingQuery&)>;

  PendingQueryTable();
  PendingQueryTable(const PendingQueryTable&) = delete;
  PendingQueryTable& operator=(const PendingQueryTable&) = delete;
  ~PendingQueryTable();

  // False, adding nothing, when the id is taken or the frame already has an
  // open query with the same page id.
  bool Add(PendingQuery query);
  // Null when |id| is not open. Valid until the table changes.
  const PendingQuery* Find(int64_t id) const;
  std::optional<int64_t> FindByPage(int browser_id,
                                    const std::string& frame_id,
                                    int page_query_id) const;
  // False when |id| is not open.
  bool SetHandler(int64_t id, CefMessageRouterBrowserSide::Handler* handler);
  // Removes and returns the query; nothing when it is not open.
  std::optional<PendingQuery> Take(int64_t id);
  // The ids of the matching queries, oldest first.
  std::vector<int64_t> Select(const Filter& filter) const;
  size_t Count(const Filter& filter) const;

 private:
  using PageKey = std::tuple<int, std::string, int>;

  std::map<int64_t, PendingQuery> by_id_;
  std::map<PageKey, int64_t> by_page_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_WRAPPER_PENDING_QUERY_TABLE_H_
