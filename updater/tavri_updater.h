// One updater of the client: the client updater checks for new client
// versions (and fetches the domain configuration), the patch updater for
// hot-fix patches. A check posts the machine's facts to the update service;
// an accepted answer fetches the update's XML description, writes the
// update configuration file into the profile's update folder and downloads
// the package there, checked by MD5. Nothing is installed while the client
// runs: the next start installs (update_installer.h), and only a package
// whose signature verifies.
//
// The domain configuration is asked of the configured base addresses
// only (the settings, never an address a page or an answer names), in a
// random order, until one gives a usable login address.
//
// Threading: made on any thread. GetLocalVersion, GetSrvVersion,
// CheckUpdate, PostUpdateReq, DownloadNewClient, InstallNewClient,
// CleanDownloading and DownloadDomainConf run on |task_runner|'s thread
// (the query handler's task thread). The requests are made on the UI
// thread, where DomainConfCallback runs; PostUpdateRes and GetXmlRes move
// to the task thread. NewClientDownloadFinished runs on the download
// thread. Each posted task and request callback holds a reference.
#ifndef UPDATER_TAVRI_UPDATER_H_
#define UPDATER_TAVRI_UPDATER_H_

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_task.h"
#include "include/cef_urlrequest.h"
#include "include/cef_values.h"
#include "include/wrapper/cef_message_router.h"
#include "transfer/up_downloader_mgr.h"
#include "updater/update_machine_info.h"
#include "updater/updater_host.h"

namespace client::browser::tavri {

class TavriUpdater : public CefBaseRefCounted {
 public:
  using Callback = CefMessageRouterBrowserSide::Callback;

  TavriUpdater(CefRefPtr<CefBrowser> browser,
               CefRefPtr<CefTaskRunner> task_runner,
               CefRefPtr<UpdateMachineInfo> sys_info,
               CefRefPtr<UpdaterHost> host,
               bool patch);
  TavriUpdater(const TavriUpdater&) = delete;
  TavriUpdater& operator=(const TavriUpdater&) = delete;

  // Kept for the updater's life; nothing is sent through it.
  void SetPersistentJSCallback(CefRefPtr<Callback> callback);

  // Replies {"version", "proVersion": the local version, "machineId":
  // |device_id|}.
  void GetLocalVersion(CefRefPtr<Callback> callback,
                       const std::string& device_id);
  // Sends an update request and, with a callback, replies at once
  // {"new_version": the version of the last answer, else the local one}.
  void GetSrvVersion(CefRefPtr<Callback> callback);
  void CheckUpdate(std::string& user_number);

  void PostUpdateReq(std::string& user_number);
  void PostUpdateRes(cef_urlrequest_status_t status,
                     const CefString& response,
                     const CefString& error);
  void ParseUpdateRes(CefRefPtr<CefDictionaryValue> data);
  std::string GetUpdateReqData(std::string& user_number);

  void GetXmlRes(cef_urlrequest_status_t status,
                 const CefString& response,
                 const CefString& error);
  void GenerateUpdateCfg();
  // |callback| may be null (the download after a check).
  void DownloadNewClient(CefRefPtr<Callback> callback);
  void NewClientDownloadFinished(CefRefPtr<Callback> callback,
                                 cef_urlrequest_status_t status,
                                 const CefString& result,
                                 const CefString& error);
  void InstallNewClient(CefRefPtr<Callback> callback);
  // Stops a running package download.
  void CleanDownloading();

  void DownloadDomainConf(bool is_test);
  void DomainConfCallback(cef_urlrequest_status_t status,
                          const CefString& response,
                          const CefString& error);

  // For tests: the request manager's limit for one request.
  void set_request_timeout_ms(int timeout_ms);

 private:
  ~TavriUpdater() override;

  // "<update service>/<endpoint>" of this updater.
  std::string UpdateAddress();
  // Sends the domain configuration request to the first base address.
  void TryFirstDomainAddress();
  // <profile>/update_temp; created when |create|.
  static std::string UpdateFolder();
  std::string ConfigFileName() const;

  CefRefPtr<CefBrowser> browser_;
  const CefRefPtr<CefTaskRunner> task_runner_;
  CefRefPtr<Callback> persistent_js_callback_;
  const CefRefPtr<UpdateMachineInfo> sys_info_;
  const CefRefPtr<UpdaterHost> host_;
  CefRefPtr<client::tavri::UpDownloaderMgr> request_manager_;
  const std::string local_version_;
  // Task thread, except where the download thread reads or writes them
  // (under package_mutex_).
  std::string package_url_;
  std::string server_version_;
  std::string update_strategy_ = "0";
  std::string update_gray_;
  std::string deploy_type_;
  std::mutex package_mutex_;
  std::string package_md5_;
  std::string package_signature_;
  CefString installer_path_;
  std::atomic<bool> downloading_{false};
  const bool patch_;
  bool in_flight_ = false;
  // The UI thread's once DownloadDomainConf has filled them.
  std::vector<std::string> domain_addresses_;

  IMPLEMENT_REFCOUNTING(TavriUpdater);
};

}  // namespace client::browser::tavri

#endif  // UPDATER_TAVRI_UPDATER_H_
