/*
 * Carries one engine download from start to finish, turning the engine's signals into calls on the
 * client's handler. Start connects the job and asks whether the download may run;
 * "decide-destination" then asks where to save, and the answer comes back through Continue, with
 * or without a dialog, to SetDestination. Progress and outcome go through Update, which refreshes
 * state_ and hands the client a copy. self_ keeps the job alive and also marks the download as
 * running; End clears it on "finished", after which late answers and cancels do nothing.
 */
#include "src/browser/download_job.h"

#include <libsoup/soup.h>

#include <atomic>
#include <utility>

#include "src/glib/g_unique_ptr.h"
#include "include/cef_time.h"
#include "src/browser/before_download_callback_impl.h"
#include "src/browser/browser_impl.h"
#include "src/browser/download_item_callback_impl.h"
#include "src/dialogs/file_chooser_dialog.h"
#include "src/scheme/scheme_setup.h"

namespace platform {
namespace {

// Counts from 1 across all browsers, so 0, the default in DownloadState, is not handed out unless
// the 32-bit counter wraps.
uint32_t NextDownloadId() {
  static std::atomic<uint32_t> next{1};
  return next.fetch_add(1);
}

std::string RequestUri(WebKitDownload* download) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? ToDisplayUrl(uri) : std::string();
}

// Falls back to GET when the request names no method, as one that is not HTTP may not.
std::string RequestMethod(WebKitDownload* download) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* method =
      request ? webkit_uri_request_get_http_method(request) : nullptr;
  return method ? method : "GET";
}

// The engine reports destinations as file URIs.
std::string PathOfDestination(const char* destination) {
  // No destination has been chosen yet.
  if (!destination)
    return {};
  if (!g_str_has_prefix(destination, "file:"))
    return destination;
  GUniqueChars path(g_filename_from_uri(destination, nullptr, nullptr));
  return path ? path.get() : std::string();
}

}  // namespace

// static
void DownloadJob::Start(CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefDownloadHandler> handler,
                        WebKitDownload* download) {
  CefRefPtr<DownloadJob> job =
      new DownloadJob(std::move(browser), std::move(handler), download);
  // The signal handlers get only a bare pointer, so the job must hold itself before they are
  // connected.
  job->self_ = job;
  job->Connect();
  const bool allowed = job->handler_->CanDownload(
      job->browser_, job->state_.original_url, RequestMethod(download));
  if (!allowed) {
    // Set before the cancel so that the signals it causes find it and Update tells the client
    // nothing.
    job->refused_ = true;
    webkit_download_cancel(download);
  }
}

// static
std::string DownloadJob::SafeFileName(const std::string& suggested) {
  // Keeps the last part only, so a suggested name cannot choose a folder: "../../a/b.txt" gives
  // "b.txt".
  GUniqueChars base(g_path_get_basename(suggested.c_str()));
  std::string name = base ? base.get() : "";
  // The basename of an empty string is "." and that of bare slashes is "/", so these cases end
  // here too.
  if (name.empty() || name == "." || name == ".." || name == "/")
    return "download";
  return name;
}

DownloadJob::DownloadJob(CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefDownloadHandler> handler,
                         WebKitDownload* download)
    : browser_(std::move(browser)),
      handler_(std::move(handler)),
      download_(GRefPtr<WebKitDownload>::Ref(download)) {
  state_.id = NextDownloadId();
  state_.start_time = cef_basetime_now();
  state_.original_url = RequestUri(download);
  state_.url = state_.original_url;
}

DownloadJob::~DownloadJob() = default;

void DownloadJob::Connect() {
  auto connect = [this](const char* signal, GCallback callback) {
    connections_.push_back(
        GSignalConnection::Connect(download_.get(), signal, callback, this));
  };
  connect("decide-destination", G_CALLBACK(&DownloadJob::OnDecideDestination));
  connect("created-destination",
          G_CALLBACK(&DownloadJob::OnCreatedDestination));
  connect("received-data", G_CALLBACK(&DownloadJob::OnReceivedData));
  connect("failed", G_CALLBACK(&DownloadJob::OnFailed));
  connect("finished", G_CALLBACK(&DownloadJob::OnFinished));
}

// Copies the engine's current figures into state_; id, phase, times and suggested name are left
// alone.
void DownloadJob::Refresh() {
  WebKitDownload* download = download_.get();
  state_.received_bytes =
      static_cast<int64_t>(webkit_download_get_received_data_length(download));
  state_.elapsed_seconds = webkit_download_get_elapsed_time(download);
  state_.full_path =
      PathOfDestination(webkit_download_get_destination(download));
  WebKitURIResponse* response = webkit_download_get_response(download);
  // Before the response arrives, the address from the request and a total of 0 stay in place.
  if (!response)
    return;
  const char* uri = webkit_uri_response_get_uri(response);
  if (uri)
    state_.url = ToDisplayUrl(uri);
  state_.total_bytes =
      static_cast<int64_t>(webkit_uri_response_get_content_length(response));
  const char* mime = webkit_uri_response_get_mime_type(response);
  state_.mime_type = mime ? mime : "";
  // Null for a response that did not come over HTTP.
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  const char* disposition =
      headers ? soup_message_headers_get_one(headers, "Content-Disposition")
              : nullptr;
  state_.content_disposition = disposition ? disposition : "";
}

bool DownloadJob::DecideDestination(const std::string& suggested_name) {
  // Set before the client is asked, so that a cancel from within OnBeforeDownload is still
  // reported through Update.
  destination_asked_ = true;
  // Must come before the snapshot below, which shows the name to the client; DefaultPath builds on
  // it as well.
  state_.suggested_file_name = SafeFileName(suggested_name);
  Refresh();
  CefRefPtr<DownloadItemImpl> item = new DownloadItemImpl(state_);
  CefRefPtr<BeforeDownloadCallbackImpl> callback =
      new BeforeDownloadCallbackImpl(this);
  if (!handler_->OnBeforeDownload(browser_, item.get(),
                                  state_.suggested_file_name, callback.get())) {
    Cancel();
  }
  // The destination follows from the callback, now or later.
  return true;
}

void DownloadJob::Continue(const std::string& path, bool show_dialog) {
  // An answer that comes after the download ended is dropped, as is a second one.
  if (answered_ || !self_)
    return;
  answered_ = true;
  // A relative path is not resolved but replaced: "out/a.pdf" gives the default folder with the
  // suggested name, while "/tmp/a.pdf" is kept.
  const std::string target =
      path.empty() || !g_path_is_absolute(path.c_str()) ? DefaultPath() : path;
  if (!show_dialog) {
    // Nobody was asked about replacing a file, so an existing one makes the download fail instead.
    SetDestination(target, false);
    return;
  }
  FileChooserOptions options;
  auto* impl = static_cast<BrowserImpl*>(browser_.get());
  // The client may answer after the browser closed; the dialog then has no parent.
  options.parent = browser_->IsValid() ? GTK_WIDGET(impl->web_view()) : nullptr;
  options.mode = FILE_DIALOG_SAVE;
  options.default_path = target;
  // The dialog's callback holds the job, since the download can end while the dialog is open.
  // Cancel and SetDestination then find self_ empty and do nothing.
  CefRefPtr<DownloadJob> job(this);
  FileChooserDialog::Show(options, [job](std::vector<std::string> paths) {
    if (paths.empty()) {
      job->Cancel();
      return;
    }
    // The dialog already asked before replacing a file.
    job->SetDestination(paths.front(), true);
  });
}

void DownloadJob::SetDestination(const std::string& path,
                                 bool allow_overwrite) {
  if (!self_)
    return;
  // The engine takes the destination as a URI; a path that cannot be turned into one cancels the
  // download, as it would otherwise wait for a destination.
  GUniqueChars uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  if (!uri) {
    Cancel();
    return;
  }
  webkit_download_set_allow_overwrite(download_.get(), allow_overwrite);
  webkit_download_set_destination(download_.get(), uri.get());
}

// Only asks the engine to stop; the client hears of it through OnFailed, and the job ends in
// OnFinished.
void DownloadJob::Cancel() {
  if (self_)
    webkit_download_cancel(download_.get());
}

std::string DownloadJob::DefaultPath() const {
  // Null when the desktop has no download folder configured; the home folder takes its place.
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  GUniqueChars path(g_build_filename(folder ? folder : g_get_home_dir(),
                                     state_.suggested_file_name.c_str(),
                                     nullptr));
  return path.get();
}

void DownloadJob::Update(DownloadState::Phase phase) {
  // The client hears only of downloads it was asked about in OnBeforeDownload, so one that fails
  // earlier ends silently.
  if (refused_ || !destination_asked_)
    return;
  state_.phase = phase;
  Refresh();
  // Every other phase passed in is a final one.
  if (phase != DownloadState::Phase::kInProgress)
    state_.end_time = cef_basetime_now();
  CefRefPtr<DownloadItemImpl> item = new DownloadItemImpl(state_);
  CefRefPtr<DownloadItemCallbackImpl> callback =
      new DownloadItemCallbackImpl(this);
  handler_->OnDownloadUpdated(browser_, item.get(), callback.get());
}

void DownloadJob::End() {
  // Goes before the self reference because the handlers carry a bare pointer to this job.
  connections_.clear();
  // May be the last reference: nothing of this object is used after it.
  CefRefPtr<DownloadJob> self = std::move(self_);
}

// static
gboolean DownloadJob::OnDecideDestination(WebKitDownload*,
                                          gchar* suggested_filename,
                                          gpointer self) {
  auto* job = static_cast<DownloadJob*>(self);
  // TRUE marks the signal as handled, so the engine's default handler picks no destination for a
  // refused download.
  if (job->refused_)
    return TRUE;
  // The client may cancel while it is being asked; this reference keeps the job alive until the
  // call returns.
  CefRefPtr<DownloadJob> keep(job);
  return job->DecideDestination(suggested_filename ? suggested_filename : "");
}

// static
void DownloadJob::OnCreatedDestination(WebKitDownload*, gchar*, gpointer self) {
  CefRefPtr<DownloadJob> job(static_cast<DownloadJob*>(self));
  job->Update(DownloadState::Phase::kInProgress);
}

// static
void DownloadJob::OnReceivedData(WebKitDownload*, guint64, gpointer self) {
  CefRefPtr<DownloadJob> job(static_cast<DownloadJob*>(self));
  job->Update(DownloadState::Phase::kInProgress);
}

// static
void DownloadJob::OnFailed(WebKitDownload*, GError* error, gpointer self) {
  CefRefPtr<DownloadJob> job(static_cast<DownloadJob*>(self));
  // The engine emits "finished" after "failed" as well; the flag stops OnFinished from reporting
  // completion. The job is not ended here for the same reason.
  job->failed_ = true;
  const bool cancelled = g_error_matches(
      error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
  job->Update(cancelled ? DownloadState::Phase::kCanceled
                        : DownloadState::Phase::kInterrupted);
}

// static
void DownloadJob::OnFinished(WebKitDownload*, gpointer self) {
  CefRefPtr<DownloadJob> job(static_cast<DownloadJob*>(self));
  if (!job->failed_)
    job->Update(DownloadState::Phase::kComplete);
  // Runs for every outcome, refused downloads included, and releases the job's hold on itself.
  job->End();
}

}  // namespace platform
