#include "src/browser/web_context.h"

#include <glib/gstdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "include/base/cef_logging.h"
#include "include/cef_command_line.h"
#include "include/cef_path_util.h"
#include "src/glib/g_unique_ptr.h"
#include "src/ipc/ipc_messages.h"
#include "src/scheme/scheme_setup.h"

namespace platform {
namespace {

WebContext*& Instance() {
  static WebContext* instance = nullptr;
  return instance;
}

constexpr char kCookieFile[] = "Cookies.sqlite";
constexpr char kCacheFolder[] = "Cache";
// Inside the cache folder: compiled again at every start.
constexpr char kFrameRulesFolder[] = "FrameRules";

std::vector<std::string> SplitLanguages(const std::string& list) {
  std::vector<std::string> out;
  GUniqueStrv parts(g_strsplit(list.c_str(), ",", -1));
  for (char** part = parts.get(); part && *part; ++part) {
    std::string language = g_strstrip(*part);
    if (!language.empty() &&
        std::find(out.begin(), out.end(), language) == out.end()) {
      out.push_back(language);
    }
  }
  return out;
}

// The switches the web-process extension starts with, as "a{ss}".
GVariant* WebProcessSwitches(CefRefPtr<CefApp> app) {
  CefRefPtr<CefCommandLine> line = CefCommandLine::CreateCommandLine();
  // The web process is the renderer: the application tells the kinds of
  // child apart by this switch.
  line->AppendSwitchWithValue("type", "renderer");
  CefRefPtr<CefBrowserProcessHandler> handler =
      app ? app->GetBrowserProcessHandler() : nullptr;
  if (handler)
    handler->OnBeforeChildProcessLaunch(line);
  // The exact user agent for the extension to send, whatever form the
  // engine accepted (see user_agent_header.h).
  const CefString user_agent =
      CefCommandLine::GetGlobalCommandLine()->GetSwitchValue("user-agent");
  if (!user_agent.empty())
    line->AppendSwitchWithValue("user-agent", user_agent);
  CefCommandLine::SwitchMap switches;
  line->GetSwitches(switches);
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{ss}"));
  for (const auto& [name, value] : switches) {
    g_variant_builder_add(&builder, "{ss}", name.ToString().c_str(),
                          value.ToString().c_str());
  }
  return g_variant_builder_end(&builder);
}

}  // namespace

// static
bool WebContext::Create(
    const CefSettings& settings,
    CefRefPtr<CefApp> app,
    std::vector<std::pair<std::string, int>> custom_schemes) {
  if (Instance())
    return false;
  auto context = std::unique_ptr<WebContext>(
      new WebContext(settings, std::move(app), std::move(custom_schemes)));
  context->Init();
  Instance() = context.release();
  return true;
}

// static
void WebContext::Destroy() {
  std::unique_ptr<WebContext> context(Instance());
  Instance() = nullptr;
}

// static
WebContext* WebContext::Get() {
  return Instance();
}

WebContext::WebContext(const CefSettings& settings,
                       CefRefPtr<CefApp> app,
                       std::vector<std::pair<std::string, int>> custom_schemes)
    : settings_(settings),
      app_(std::move(app)),
      custom_schemes_(std::move(custom_schemes)) {}

WebContext::~WebContext() = default;

WebKitWebContext* WebContext::context() const {
  return context_.get();
}

WebKitWebsiteDataManager* WebContext::data_manager() const {
  return data_manager_.get();
}

WebKitCookieManager* WebContext::cookie_manager() const {
  return webkit_website_data_manager_get_cookie_manager(data_manager_.get());
}

const CefSettings& WebContext::settings() const {
  return settings_;
}

CefRefPtr<CefApp> WebContext::app() const {
  return app_;
}

const std::vector<std::pair<std::string, int>>& WebContext::custom_schemes()
    const {
  return custom_schemes_;
}

void WebContext::Init() {
  CreateDataManager();
  context_ = GRefPtr<WebKitWebContext>::Adopt(
      webkit_web_context_new_with_website_data_manager(data_manager_.get()));
  ConfigureContext();
  SetUpSchemes(context_.get(), custom_schemes_);
  const std::string root = settings_.cache_path.ToString();
  frame_guard_ = std::make_unique<SchemeFrameGuard>(
      root.empty() ? std::string()
                   : root + "/" + kCacheFolder + "/" + kFrameRulesFolder);
}

void WebContext::CreateDataManager() {
  const std::string root = settings_.cache_path.ToString();
  if (root.empty()) {
    // No profile folder: nothing of the session may reach the disk.
    data_manager_ = GRefPtr<WebKitWebsiteDataManager>::Adopt(
        webkit_website_data_manager_new_ephemeral());
    return;
  }
  const std::string cache = root + "/" + kCacheFolder;
  if (g_mkdir_with_parents(cache.c_str(), 0700) != 0) {
    // A profile that cannot be written (read-only, under a file): the
    // session runs keeping nothing rather than not at all.
    const int error = errno;
    LOG(ERROR) << "The web data folder " << cache
               << " cannot be made: " << g_strerror(error)
               << "; this session keeps no cookies or cache.";
    data_manager_ = GRefPtr<WebKitWebsiteDataManager>::Adopt(
        webkit_website_data_manager_new_ephemeral());
    return;
  }
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  data_manager_ =
      GRefPtr<WebKitWebsiteDataManager>::Adopt(webkit_website_data_manager_new(
          "base-data-directory", root.c_str(), "base-cache-directory",
          cache.c_str(), nullptr));
  G_GNUC_END_IGNORE_DEPRECATIONS
  const std::string cookies = root + "/" + kCookieFile;
  webkit_cookie_manager_set_persistent_storage(
      cookie_manager(), cookies.c_str(),
      WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
}

void WebContext::ConfigureContext() {
  WebKitWebContext* context = context_.get();
  // As root in a container the sandbox leaks a Flatpak marker onto the host
  // file system, which breaks every later WebKit process there; everyone
  // else gets it. CefSettings::no_sandbox is deliberately not consulted.
  webkit_web_context_set_sandbox_enabled(context, getuid() != 0);
  // The sandboxed web process sees only the system's folders and those
  // named here: without this one it would not find the extension, and pages
  // would run without the bridge. Read-only, and before any web process.
  const std::string extensions = ExtensionDirectory();
  if (!extensions.empty())
    webkit_web_context_add_path_to_sandbox(context, extensions.c_str(), TRUE);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_WEB_BROWSER);
  SetPreferredLanguages();
  initialize_extensions_ = GSignalConnection::Connect(
      context, "initialize-web-extensions",
      G_CALLBACK(&WebContext::OnInitializeWebExtensions), this);
}

std::string WebContext::ExtensionDirectory() const {
  std::string directory = settings_.browser_subprocess_path.ToString();
  if (directory.empty()) {
    CefString module_dir;
    if (CefGetPath(PK_DIR_MODULE, module_dir))
      directory = module_dir.ToString();
  }
  return directory;
}

void WebContext::SetPreferredLanguages() {
  std::string list = settings_.accept_language_list.ToString();
  CefRefPtr<CefCommandLine> line = CefCommandLine::GetGlobalCommandLine();
  const std::string lang = line->GetSwitchValue("lang").ToString();
  if (!lang.empty())
    list = lang + "," + list;
  std::vector<std::string> languages = SplitLanguages(list);
  if (languages.empty())
    return;
  std::vector<const char*> pointers;
  pointers.reserve(languages.size() + 1);
  for (const std::string& language : languages)
    pointers.push_back(language.c_str());
  pointers.push_back(nullptr);
  webkit_web_context_set_preferred_languages(context_.get(), pointers.data());
}

// static
void WebContext::OnInitializeWebExtensions(WebKitWebContext* context,
                                           gpointer data) {
  auto* self = static_cast<WebContext*>(data);
  const std::string directory = self->ExtensionDirectory();
  if (!directory.empty())
    webkit_web_context_set_web_extensions_directory(context, directory.c_str());
  GVariant* fields[] = {g_variant_new_string(kInternalScheme),
                        WebProcessSwitches(self->app_)};
  // Floating: the context takes it over.
  GVariant* init_data = g_variant_new_tuple(fields, G_N_ELEMENTS(fields));
  g_warn_if_fail(
      g_variant_is_of_type(init_data, G_VARIANT_TYPE(ipc::kExtensionInitType)));
  webkit_web_context_set_web_extensions_initialization_user_data(context,
                                                                 init_data);
}

}  // namespace platform
