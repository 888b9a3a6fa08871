// The domain configuration of the client updater: the login address of the
// next start, asked of the configured base addresses in a random order.
#include <algorithm>
#include <random>

#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/base/thread_checks.h"
#include "updater/domain_conf.h"
#include "updater/tavri_updater.h"
#include "updater/update_messages.h"
#include "util/app_settings.h"

namespace client::browser::tavri {
namespace {

std::mt19937& ShuffleEngine() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

}  // namespace

void TavriUpdater::DownloadDomainConf(bool is_test) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  // Only the addresses the build or the local settings name: the stored
  // address decides the page that gets the bridge.
  domain_addresses_ = AppSettings::Get()->GetUrlList(
      is_test ? AppSettings::kDomainConfTestAddresses
              : AppSettings::kDomainConfAddresses);
  // Made once per process, from one thread at a time (the first browser's
  // task thread).
  std::shuffle(domain_addresses_.begin(), domain_addresses_.end(),
               ShuffleEngine());
  TryFirstDomainAddress();
}

void TavriUpdater::TryFirstDomainAddress() {
  if (domain_addresses_.empty())
    return;
  const std::string body = GetDomainConfPostData(local_version_);
  const std::string address = domain_addresses_.front() + kDomainConfPath;
  TAVRI_LOG("try %s", address.c_str());
  request_manager_->NewPostReq(address, body,
                               base::BindOnce(&TavriUpdater::DomainConfCallback,
                                              CefRefPtr<TavriUpdater>(this)));
}

void TavriUpdater::DomainConfCallback(cef_urlrequest_status_t status,
                                      const CefString& response,
                                      const CefString& error) {
  const std::string text = response.ToString();
  TAVRI_LOG("response:%s, s:%d, error:%s", text.c_str(),
            static_cast<int>(status), error.ToString().c_str());
  if (!text.empty()) {
    TAVRI_LOG("Get conf:%s", text.c_str());
    const std::string login_url = LoginUrlOfResponse(text);
    if (!login_url.empty()) {
      StoreLoginUrl(login_url);
      TAVRI_LOG("succeeded");
      return;
    }
  }
  if (!domain_addresses_.empty())
    domain_addresses_.erase(domain_addresses_.begin());
  TryFirstDomainAddress();
}

}  // namespace client::browser::tavri
