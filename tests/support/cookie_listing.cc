#include "tests/support/cookie_listing.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "tests/support/browser_test_env.h"

namespace test_support {
namespace {

struct Listing {
  std::vector<CefCookie> cookies;
  bool finished = false;
};

// Collects what it visits. The manager lets a visitor go once the listing
// is over (also when there was nothing to visit), which ends the listing.
class Collector : public CefCookieVisitor {
 public:
  explicit Collector(std::shared_ptr<Listing> listing)
      : listing_(std::move(listing)) {}
  bool Visit(const CefCookie& cookie,
             int count,
             int total,
             bool& deleteCookie) override {
    listing_->cookies.push_back(cookie);
    return true;
  }

 private:
  ~Collector() override { listing_->finished = true; }

  std::shared_ptr<Listing> listing_;

  IMPLEMENT_REFCOUNTING(Collector);
};

}  // namespace

std::vector<CefCookie> ListUrlCookies(CefRefPtr<CefCookieManager> manager,
                                      const std::string& url,
                                      bool include_http_only) {
  auto listing = std::make_shared<Listing>();
  EXPECT_TRUE(
      manager->VisitUrlCookies(url, include_http_only, new Collector(listing)));
  EXPECT_TRUE(RunUntil([&] { return listing->finished; }));
  return listing->cookies;
}

std::string CookieHeader(const RecordedRequest& request) {
  for (const auto& [name, value] : request.headers) {
    if (name == "Cookie" || name == "cookie")
      return value;
  }
  return std::string();
}

}  // namespace test_support
