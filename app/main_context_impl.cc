/*
 * Turns the command line into the browser process's settings and keeps the state that its threads
 * share. The constructor resolves the switches in a fixed order, because later steps use the
 * results of earlier ones; Initialize then starts CEF and may replace the main URL. The Populate
 * methods copy the resolved fields into CEF's structs. State that changes later is held under
 * mutex_ or in atomics. Window operations called off the UI thread post themselves to the main
 * thread, then act on the active root window, or do nothing when there is none.
 */
#include "app/main_context_impl.h"

#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <utility>

#include "bridge/tavri_cookie_manager.h"
#include "context/main_message_loop.h"
#include "diagnostics/file_logger.h"
#include "handler/client_handler.h"
#include "handler/root_window.h"
#include "include/base/cef_bind.h"
#include "include/base/cef_logging.h"
#include "include/base/thread_checks.h"
#include "include/cef_native_window.h"
#include "include/cef_task.h"
#include "updater/domain_conf.h"
#include "util/app_settings.h"
#include "util/ascii_lower.h"
#include "util/regular_file.h"
#include "windows/root_window_manager_impl.h"

namespace client {
namespace {

constexpr char kSep[] = "/";
constexpr char kErrorPageUrl[] = "http://tests/SolvendaError";
constexpr char kStartPath[] = "/course/index.html?v=%lld#/studentLogin";
constexpr char kTimePlaceholder[] = "%lld";
// The start URL, like the domain configuration it may come from, is capped
// at this many bytes.
constexpr size_t kMaxUrlLength = 1023;
// Longest working directory accepted, without the closing zero byte; getcwd fails for a longer one
// and GetAppWorkingDirectory then returns an empty string.
constexpr size_t kWorkingDirectoryLimit = 255;

struct NamedColor {
  const char* name;
  cef_color_t color;
};

// Colors are ARGB with full alpha. Names must be lower case, since ReadBackgroundColor lowers the
// switch value before it compares.
constexpr NamedColor kNamedColors[] = {
    {"red", 0xFFFF0000},   {"blue", 0xFF0000FF},  {"green", 0xFF00FF00},
    {"black", 0xFF000000}, {"white", 0xFFFFFFFF},
};

std::string UnixTimeString() {
  return std::to_string(static_cast<long long>(std::time(nullptr)));
}

// Up to kMaxUrlLength bytes of |path|, up to the first zero byte; empty
// when the file cannot be read, is not a regular file or holds no http or
// https address with a host (the start page gets the bridge).
std::string ReadDomainConf(const std::string& path) {
  std::optional<tavri_util::RegularFileText> file =
      tavri_util::ReadRegularFile(path, kMaxUrlLength);
  if (!file)
    return std::string();
  std::string text = std::move(file->text);
  // The cut comes before the address check, so the check sees exactly the text that is returned.
  const size_t zero = text.find('\0');
  if (zero != std::string::npos)
    text.resize(zero);
  // An empty text skips the log line, as there is nothing to reject; either way the caller gets an
  // empty string and falls back to the configured host.
  if (!text.empty() && !browser::tavri::IsUsableLoginUrl(text)) {
    TAVRI_LOG("domain_conf holds no http or https address, ignored");
    return std::string();
  }
  return text;
}

// Every "%lld" of |url_template| becomes the current Unix time; nothing
// else of the template is interpreted.
std::string ExpandStartTemplate(const std::string& url_template) {
  // Read once, so that all placeholders of one URL get the same second.
  const std::string now = UnixTimeString();
  std::string url;
  size_t pos = 0;
  for (;;) {
    // With the time 1000, "a?v=%lld#b" has its placeholder at 4: "a?v=" and "1000" are appended,
    // pos moves to 4 + 5 - 1 = 8 (sizeof counts the zero byte), and the next search fails, leaving
    // "#b" for the append after the loop.
    const size_t found = url_template.find(kTimePlaceholder, pos);
    if (found == std::string::npos)
      break;
    url.append(url_template, pos, found - pos);
    url.append(now);
    pos = found + sizeof(kTimePlaceholder) - 1;
  }
  url.append(url_template, pos, std::string::npos);
  // Four placeholder bytes grow to ten digits with present-day times, so a template within the cap
  // can exceed it once expanded; the tail is then cut off.
  if (url.size() > kMaxUrlLength)
    url.resize(kMaxUrlLength);
  return url;
}

// Runs |closure| on the main thread through the main message loop (the
// browser layer's UI queue when there is none, as in a bare test).
void PostToMainThread(base::OnceClosure closure) {
  MainMessageLoop* loop = MainMessageLoop::Get();
  if (loop) {
    loop->PostClosure(std::move(closure));
    return;
  }
  CefPostTask(TID_UI, std::move(closure));
}

}  // namespace

// Keep the order of the steps: the style depends on off-screen rendering, and the background color
// depends on both the style and transparent painting.
MainContextImpl::MainContextImpl(CefRefPtr<CefCommandLine> command_line,
                                 bool terminate_when_all_windows_closed,
                                 bool service_reachable)
    : command_line_(std::move(command_line)),
      terminate_when_all_windows_closed_(terminate_when_all_windows_closed) {
  REQUIRE_UI_THREAD();
  // Read before the default URL is chosen, which depends on it.
  is_test_ = command_line_->HasSwitch("IsTest");
  // A url switch wins over all defaults and is taken as it stands, without time expansion. One
  // with an empty value counts as absent.
  if (command_line_->HasSwitch("url"))
    main_url_ = command_line_->GetSwitchValue("url").ToString();
  if (main_url_.empty())
    ChooseDefaultMainURL(service_reachable);
  ReadRenderingSwitches();
  ReadStyleSwitches();
  ReadBackgroundColor();
  LOG(WARNING) << "Using " << (use_alloy_style_ ? "Alloy" : "Chrome")
               << " style; " << (use_views_ ? "Views" : "Native")
               << "-hosted window; "
               << (windowless_rendering_ ? "Windowless" : "Windowed")
               << " rendering (not a warning)";
  ReadLimits();
  // Set once here, so callers of GetLoginToken get the same value for the life of the context.
  login_token_ = UnixTimeString();
}

MainContextImpl::~MainContextImpl() {
  REQUIRE_UI_THREAD();
}

// An unreachable service takes precedence over test mode. Test mode in turn ignores the domain
// configuration, so a file on the machine cannot redirect a test run.
void MainContextImpl::ChooseDefaultMainURL(bool service_reachable) {
  if (!service_reachable) {
    main_url_ = kErrorPageUrl;
    return;
  }
  AppSettings* settings = AppSettings::Get();
  std::string url_template;
  if (is_test_) {
    url_template = "https://" + settings->TestClassroomHost() + kStartPath;
  } else {
    // The file gives a whole URL, not just a host, and may hold the time placeholder too;
    // kStartPath is added only to the fallback.
    url_template = ReadDomainConf(browser::tavri::DomainConfFilePath());
    if (url_template.empty())
      url_template = "https://" + settings->ClassroomHost() + kStartPath;
  }
  main_url_ = ExpandStartTemplate(url_template);
}

// The other off-screen switches count only together with off-screen-rendering-enabled; without it
// their fields keep the defaults.
void MainContextImpl::ReadRenderingSwitches() {
  windowless_rendering_ =
      command_line_->HasSwitch("off-screen-rendering-enabled");
  if (windowless_rendering_) {
    if (command_line_->HasSwitch("off-screen-frame-rate")) {
      // atoi gives 0 for text that is no number, which the check at the end replaces by the
      // default rate.
      windowless_frame_rate_ =
          std::atoi(command_line_->GetSwitchValue("off-screen-frame-rate")
                        .ToString()
                        .c_str());
    }
    transparent_painting_ =
        command_line_->HasSwitch("transparent-painting-enabled");
    shared_texture_enabled_ =
        command_line_->HasSwitch("shared-texture-enabled");
    external_begin_frame_enabled_ =
        command_line_->HasSwitch("external-begin-frame-enabled");
  }
  // Needs shared_texture_enabled_ to be settled. A rate of "abc" or "0" becomes 30, or 60 with
  // shared textures; windowed mode, which reads no rate, also ends at 30.
  if (windowless_frame_rate_ < 1)
    windowless_frame_rate_ = shared_texture_enabled_ ? 60 : 30;
}

// Settles conflicts between the switches. With none given, the result is a Views window in Chrome
// style; use-native alone gives a native window in Alloy style.
void MainContextImpl::ReadStyleSwitches() {
  hide_frame_ = command_line_->HasSwitch("hide-frame");
  hide_overlays_ = command_line_->HasSwitch("hide-overlays");
  use_views_ = command_line_->HasSwitch("use-views");
  // Off-screen rendering wins over Views. This has to come before the last step, which looks at
  // the final use_views_.
  if (windowless_rendering_ && use_views_) {
    LOG(ERROR) << "Windowless rendering is not supported by the Views "
                  "framework.";
    use_views_ = false;
  }
  use_alloy_style_ = command_line_->HasSwitch("use-alloy-style");
  // From here on off-screen rendering implies Alloy style, so the use-native branch below no
  // longer applies to it.
  if (windowless_rendering_ && !use_alloy_style_) {
    LOG(WARNING) << "Windowless rendering requires Alloy style.";
    use_alloy_style_ = true;
  }
  if (command_line_->HasSwitch("use-native") && !use_alloy_style_) {
    LOG(WARNING) << "Native parent on MacOS requires Alloy style";
    use_alloy_style_ = true;
  } else if (!use_views_ && !windowless_rendering_) {
    LOG(WARNING) << "Chrome runtime defaults to the Views framework.";
    use_views_ = true;
  }
}

void MainContextImpl::ReadBackgroundColor() {
  if (command_line_->HasSwitch("background-color")) {
    const std::string name = tavri_util::AsciiLower(
        command_line_->GetSwitchValue("background-color").ToString());
    // An unknown name matches nothing and leaves 0, which stands for "not set" here and in the
    // Populate methods.
    for (const NamedColor& named : kNamedColors) {
      if (name == named.name)
        background_color_ = named.color;
    }
  }
  // Native and off-screen windows get opaque white when no color is set. With Views 0 remains, and
  // CEF's own default stays in force.
  if (background_color_ == 0 && !use_views_)
    background_color_ = 0xFFFFFFFF;
  // With transparent painting the browser color stays 0, so browsers are not given an opaque
  // background, while background_color_ still goes into the global settings.
  if (!transparent_painting_)
    browser_background_color_ = background_color_;
}

void MainContextImpl::ReadLimits() {
  if (command_line_->HasSwitch("first-load-timeout")) {
    // Without the switch the default of 30000 stays; a value that is no number becomes 0.
    first_load_timeout_ = std::atoi(
        command_line_->GetSwitchValue("first-load-timeout").ToString().c_str());
  }
  if (!command_line_->HasSwitch("maxsize"))
    return;
  const std::string value = command_line_->GetSwitchValue("maxsize").ToString();
  // "800x600" fills both fields. "800" fills only the width and leaves the height at 0, which
  // GetLimiteWindowSize reports as no limit.
  const int fields =
      std::sscanf(value.c_str(), "%dx%d", &limit_width_, &limit_height_);
  TAVRI_LOG("e:%d, maxsize window w:%d, h:%d", fields, limit_width_,
            limit_height_);
}

bool MainContextImpl::Initialize(
    const CefMainArgs& args,
    const CefSettings& settings,
    CefRefPtr<CefApp> application,
    void* windows_sandbox_info,
    CefRefPtr<browser::tavri::TavriCookieManager> cookie_manager) {
  REQUIRE_UI_THREAD();
  // Must succeed before anything else is set up; on failure there is no window manager, and
  // GetRootWindowManager keeps returning null.
  if (!CefInitialize(args, settings, application, windows_sandbox_info)) {
    TAVRI_LOG("CefInitialize failed");
    return false;
  }
  // The callback holds a weak pointer, so a report that arrives after the context is gone is
  // dropped instead of reaching freed memory.
  root_window_manager_ = std::make_unique<RootWindowManagerImpl>(
      terminate_when_all_windows_closed_,
      base::BindRepeating(&MainContextImpl::OnActiveWindowHandle,
                          weak_factory_.GetWeakPtr()));
  cookie_manager_ = cookie_manager;
  if (cookie_manager_) {
    // The manager gets the command line before it is asked for the URL. A URL it returns replaces
    // the one the constructor chose, even one from the url switch.
    cookie_manager_->ParseCommandline(command_line_);
    const std::string url = cookie_manager_->GetUrl();
    if (!url.empty()) {
      // CEF's threads are running by now, so the URL is no longer private to the constructor's
      // thread.
      std::lock_guard<std::mutex> lock(mutex_);
      main_url_ = url;
    }
  }
  initialized_ = true;
  return true;
}

void MainContextImpl::Shutdown() {
  REQUIRE_UI_THREAD();
  // The windows' manager has to go first, because CEF objects must be released before CefShutdown.
  root_window_manager_.reset();
  // Clears the reported handle, so GetNativeWindowHandle no longer picks up a window of the
  // destroyed manager.
  OnActiveWindowHandle(false, nullptr);
  CefShutdown();
  shutdown_ = true;
}

CefRefPtr<CefCommandLine> MainContextImpl::GetCommandLine() {
  return command_line_;
}

// In "/home/u" this is "/home/u/console.log". If the directory cannot be read, the bare name is
// left, a path relative to the working directory.
std::string MainContextImpl::GetConsoleLogPath() {
  return GetAppWorkingDirectory() + "console.log";
}

std::string MainContextImpl::GetDownloadPath(const std::string& file_name) {
  return std::string();
}

std::string MainContextImpl::GetAppWorkingDirectory() {
  char directory[kWorkingDirectoryLimit + 1];
  if (!getcwd(directory, sizeof(directory)))
    return std::string();
  return std::string(directory) + kSep;
}

std::string MainContextImpl::GetMainURL() {
  // The copy for the return value is made while the lock is held, so the caller's string is
  // unaffected by later changes. The other string getters under mutex_ rely on the same.
  std::lock_guard<std::mutex> lock(mutex_);
  return main_url_;
}

cef_color_t MainContextImpl::GetBackgroundColor() {
  return background_color_;
}

bool MainContextImpl::UseViewsGlobal() {
  return use_views_;
}

bool MainContextImpl::UseAlloyStyleGlobal() {
  return use_alloy_style_;
}

bool MainContextImpl::TouchEventsEnabled() {
  // Only the exact value "enabled" counts; an absent switch gives an empty value and so false.
  return command_line_->GetSwitchValue("touch-events") == CefString("enabled");
}

bool MainContextImpl::UseDefaultPopup() {
  return !windowless_rendering_ &&
         command_line_->HasSwitch("use-default-popup");
}

void MainContextImpl::PopulateSettings(CefSettings* settings) {
  // CEF's external pump is an alternative to its own multi-threaded loop, so the switch is ignored
  // when the caller chose that loop.
  if (!settings->multi_threaded_message_loop) {
    settings->external_message_pump =
        command_line_->HasSwitch("external-message-pump");
  }
  // Assigned even without the switch: the empty value then overwrites a path already in
  // |settings|, so a caller with its own path must set it after this call.
  settings->cache_path = command_line_->GetSwitchValue("cache-path");
  if (windowless_rendering_)
    settings->windowless_rendering_enabled = true;
  // With 0 the struct keeps the color it came with.
  if (background_color_ != 0)
    settings->background_color = background_color_;
  if (command_line_->HasSwitch("lang"))
    settings->accept_language_list = command_line_->GetSwitchValue("lang");
}

void MainContextImpl::PopulateBrowserSettings(CefBrowserSettings* settings) {
  settings->windowless_frame_rate = windowless_frame_rate_;
  if (browser_background_color_ != 0)
    settings->background_color = browser_background_color_;
  if (command_line_->HasSwitch("hide-chrome-bubbles")) {
    settings->chrome_status_bubble = STATE_DISABLED;
    settings->chrome_zoom_bubble = STATE_DISABLED;
  }
}

void MainContextImpl::PopulateOsrSettings(OsrRendererSettings* settings) {
  settings->show_update_rect = command_line_->HasSwitch("show-update-rect");
  // Real bounds are the default; the switch turns them off.
  settings->real_screen_bounds =
      !command_line_->HasSwitch("fake-screen-bounds");
  settings->shared_texture_enabled = shared_texture_enabled_;
  settings->external_begin_frame_enabled = external_begin_frame_enabled_;
  // The same rate as in PopulateBrowserSettings, so the renderer's frame requests and the
  // browser's limit agree.
  settings->begin_frame_rate = windowless_frame_rate_;
  if (browser_background_color_ != 0)
    settings->background_color = browser_background_color_;
}

// Null until Initialize has succeeded and again after Shutdown. The context keeps ownership, so
// the pointer must not be held past Shutdown.
RootWindowManager* MainContextImpl::GetRootWindowManager() {
  REQUIRE_UI_THREAD();
  return root_window_manager_.get();
}

CefRefPtr<RootWindow> MainContextImpl::ActiveRootWindow() {
  REQUIRE_UI_THREAD();
  if (!root_window_manager_)
    return nullptr;
  return root_window_manager_->GetActiveRootWindow();
}

void MainContextImpl::OnActiveWindowHandle(bool has_active_window,
                                           void* handle) {
  REQUIRE_UI_THREAD();
  // Flag and handle change under one lock, so a reader on another thread cannot pair a new flag
  // with an old handle.
  std::lock_guard<std::mutex> lock(mutex_);
  has_active_window_ = has_active_window;
  active_window_handle_ = handle;
}

bool MainContextImpl::HideFrame() {
  return hide_frame_;
}

bool MainContextImpl::HideOverlays() {
  return hide_overlays_;
}

bool MainContextImpl::IsTest() {
  return is_test_;
}

void MainContextImpl::SetNativeWindowHandle(void* handle,
                                            int bar_height,
                                            float display_scale_factor) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The first non-null handle stays: after calls with A and then B, A is kept, while height and
  // scale follow the latest call. Only the active window's handle replaces it later.
  if (!native_window_handle_)
    native_window_handle_ = handle;
  bar_height_ = bar_height;
  display_scale_factor_ = display_scale_factor;
}

// More than a getter: with an active window it also makes that window's handle the stored one,
// which the overload without arguments then returns. Without one, the last stored handle is used
// and |tablet_server_name| is left as the caller passed it.
std::string MainContextImpl::GetNativeWindowHandle(
    int& bar_height,
    std::string& tablet_server_name,
    float& display_scale_factor) {
  std::lock_guard<std::mutex> lock(mutex_);
  bar_height = bar_height_;
  display_scale_factor = display_scale_factor_;
  TAVRI_LOG("bar_height:%d, display_scale_factor:%.2f", bar_height_,
            display_scale_factor_);
  if (has_active_window_) {
    native_window_handle_ = active_window_handle_;
    tablet_server_name.clear();
    // The log shows only the low 32 bits of the handle.
    TAVRI_LOG("native_window_handle_:%x, tablet_server_name:%s",
              static_cast<unsigned int>(
                  reinterpret_cast<uintptr_t>(native_window_handle_)),
              tablet_server_name.c_str());
  }
  // The page hands the number on to other programs (screen sharing), so it
  // is the window system's id of the window, not the layer's pointer.
  return std::to_string(
      static_cast<long long>(CefGetNativeWindowId(native_window_handle_)));
}

// Does not look at the active window, so the result can lag behind it until the other overload has
// run.
void* MainContextImpl::GetNativeWindowHandle() {
  std::lock_guard<std::mutex> lock(mutex_);
  return native_window_handle_;
}

void MainContextImpl::SetEnterClassRoom(bool entered,
                                        const CefString& frame_identifier,
                                        const std::string& class_name) {
  // The whole call moves to the main thread, state included. After a call from another thread,
  // IsInClassRoom may therefore still give the old state for a while.
  if (!CefCurrentlyOn(TID_UI)) {
    PostToMainThread(base::BindOnce(&MainContextImpl::SetEnterClassRoom,
                                    weak_factory_.GetWeakPtr(), entered,
                                    frame_identifier, class_name));
    return;
  }
  {
    // The lock ends before the window is called: std::mutex is not recursive, so window code
    // calling back into a locking getter would deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    in_classroom_ = entered;
    classroom_frame_identifier_ = frame_identifier;
  }
  // The state above is recorded even when there is no window to show the button.
  CefRefPtr<RootWindow> window = ActiveRootWindow();
  if (!window)
    return;
  TAVRI_LOG("ShowLeaveClassroomButton:%d, class_name:%s", entered,
            class_name.c_str());
  window->ShowLeaveClassroomButton(entered, class_name);
}

bool MainContextImpl::IsInClassRoom(CefString& frame_identifier) {
  // Flag and identifier are read under one lock and so belong to the same SetEnterClassRoom call.
  // The identifier is filled in even when the result is false.
  std::lock_guard<std::mutex> lock(mutex_);
  frame_identifier = classroom_frame_identifier_;
  return in_classroom_;
}

int MainContextImpl::FirstLoadTimeout() {
  return first_load_timeout_;
}

void MainContextImpl::SetUserNumber(const std::string& user_number) {
  std::lock_guard<std::mutex> lock(mutex_);
  user_number_ = user_number;
}

std::string MainContextImpl::GetUserNumber() {
  std::lock_guard<std::mutex> lock(mutex_);
  return user_number_;
}

void MainContextImpl::SetUserRole(int role) {
  std::lock_guard<std::mutex> lock(mutex_);
  user_role_ = role;
}

int MainContextImpl::GetUserRole() {
  // -1 until SetUserRole has been called.
  std::lock_guard<std::mutex> lock(mutex_);
  return user_role_;
}

void MainContextImpl::SetLoadingUrl(const std::string& url) {
  std::lock_guard<std::mutex> lock(mutex_);
  loading_url_ = url;
}

std::string MainContextImpl::GetLoadingUrl() {
  std::lock_guard<std::mutex> lock(mutex_);
  return loading_url_;
}

void MainContextImpl::SetLoginUrl(const std::string& url) {
  std::lock_guard<std::mutex> lock(mutex_);
  login_url_ = url;
}

std::string MainContextImpl::GetLoginUrl() {
  std::lock_guard<std::mutex> lock(mutex_);
  return login_url_;
}

void MainContextImpl::ShowDevTools() {
  if (!CefCurrentlyOn(TID_UI)) {
    PostToMainThread(base::BindOnce(&MainContextImpl::ShowDevTools,
                                    weak_factory_.GetWeakPtr()));
    return;
  }
  CefRefPtr<RootWindow> window = ActiveRootWindow();
  if (!window)
    return;
  CefRefPtr<CefBrowser> browser = window->GetBrowser();
  CefRefPtr<ClientHandler> handler = window->GetClientHandler();
  if (!browser || !handler)
    return;
  // The empty point means that no particular element is to be inspected.
  handler->ShowDevTools(browser, CefPoint());
}

CefRefPtr<browser::tavri::TavriCookieManager> MainContextImpl::GetCookieMgr() {
  return cookie_manager_;
}

// Both outputs are always written; the limit holds only when the result is true, which needs both
// sides to be nonzero.
bool MainContextImpl::GetLimiteWindowSize(int& width, int& height) {
  width = limit_width_;
  height = limit_height_;
  return limit_width_ != 0 && limit_height_ != 0;
}

std::string MainContextImpl::GetCommandlineStr() {
  return command_line_->GetCommandLineString().ToString();
}

void MainContextImpl::SetDownloadingSM(bool downloading) {
  downloading_sm_.exchange(downloading);
}

bool MainContextImpl::DownloadingSM() {
  return downloading_sm_.load();
}

void MainContextImpl::SetSecurityLock(bool lock) {
  // Stored before the update, which may run later on the main thread and has to find the new
  // value.
  security_lock_.exchange(lock);
  UpdateResizeStrategy();
}

bool MainContextImpl::GetSecurityLock() {
  return security_lock_.load();
}

std::string MainContextImpl::GetLoginToken() {
  std::lock_guard<std::mutex> lock(mutex_);
  return login_token_;
}

// The posted task carries no value. After two quick changes of the lock, both updates may
// therefore apply the latest state, which does no harm.
void MainContextImpl::UpdateResizeStrategy() {
  if (!CefCurrentlyOn(TID_UI)) {
    PostToMainThread(base::BindOnce(&MainContextImpl::UpdateResizeStrategy,
                                    weak_factory_.GetWeakPtr()));
    return;
  }
  TAVRI_LOG_ENTRY();
  CefRefPtr<RootWindow> window = ActiveRootWindow();
  if (window)
    window->UpdateResizeStrategy();
}

// Here the value travels with the task, so calls posted from one thread take effect in their
// order. It is not stored: without an active window the request is lost.
void MainContextImpl::ShowCefTitleBar(bool show) {
  if (!CefCurrentlyOn(TID_UI)) {
    PostToMainThread(base::BindOnce(&MainContextImpl::ShowCefTitleBar,
                                    weak_factory_.GetWeakPtr(), show));
    return;
  }
  TAVRI_LOG("ShowCefTitleBar:%d", show);
  CefRefPtr<RootWindow> window = ActiveRootWindow();
  if (window)
    window->ShowCefTitleBar(show);
}

void MainContextImpl::SetDrag(bool enable) {
  if (!CefCurrentlyOn(TID_UI)) {
    PostToMainThread(base::BindOnce(&MainContextImpl::SetDrag,
                                    weak_factory_.GetWeakPtr(), enable));
    return;
  }
  TAVRI_LOG("enable:%d", enable);
  CefRefPtr<RootWindow> window = ActiveRootWindow();
  if (window)
    window->SetDrag(enable);
}

void MainContextImpl::SetCaptureAudio(bool capture) {
  // Relaxed order is enough as long as the flag stands alone; it must not be used to signal that
  // other data is ready.
  capture_audio_.store(capture, std::memory_order_relaxed);
}

bool MainContextImpl::CaptureAudio() {
  return capture_audio_.load(std::memory_order_relaxed);
}

void MainContextImpl::ChangeTitleBarColor(int background_color,
                                          int font_color) {
  if (!CefCurrentlyOn(TID_UI)) {
    // Both colors travel in one task, so the window gets them as a pair.
    PostToMainThread(base::BindOnce(&MainContextImpl::ChangeTitleBarColor,
                                    weak_factory_.GetWeakPtr(),
                                    background_color, font_color));
    return;
  }
  TAVRI_LOG("bgColor:%d, fontColor:%d", background_color, font_color);
  CefRefPtr<RootWindow> window = ActiveRootWindow();
  if (window)
    window->ChangeTitleBarColor(background_color, font_color);
}

}  // namespace client
