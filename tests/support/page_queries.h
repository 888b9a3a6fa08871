// Bridge queries sent from the main frame of the client that a
// ClientHarness runs, as the classroom page sends them, with their replies
// collected for the harness's steps.
//
// The page must run kPageQueriesScript first: ask(key, request,
// persistent) keeps each reply under replies[key] (across reloads), and
// every push goes to window.pushes.
//
// Threading: the harness's (UI) thread.
#ifndef TESTS_SUPPORT_PAGE_QUERIES_H_
#define TESTS_SUPPORT_PAGE_QUERIES_H_

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "tests/support/client_harness.h"

namespace test_support {

extern const char kPageQueriesScript[];

// |text| as a JavaScript (JSON) string literal.
std::string JsString(const std::string& text);

class PageQueries {
 public:
  explicit PageQueries(ClientHarness& harness) : harness_(harness) {}
  PageQueries(const PageQueries&) = delete;
  PageQueries& operator=(const PageQueries&) = delete;
  // Answers still on their way find the queries gone.
  ~PageQueries() { *alive_ = false; }

  void Send(const std::string& key,
            const std::string& request,
            bool persistent = false);
  // Whether the first reply under |key| has come; asks the page again when
  // not.
  bool Has(const std::string& key);
  std::string Reply(const std::string& key) const;

  // Steps of the harness: once the step before is done, |request| goes;
  // its reply must be |expected|; |done| then holds before the next step.
  void Expect(const std::string& request,
              const std::string& expected,
              std::function<bool()> done = {},
              bool persistent = false);

 private:
  ClientHarness& harness_;
  std::map<std::string, std::string> replies_;
  std::set<std::string> pending_;
  int next_key_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_PAGE_QUERIES_H_
