/*
 * Runs a small HTTP server on the loopback address that serves the embedded pages, takes the
 * client's beacons and reports, and writes a log line for each request. The constructor registers
 * the routes, Bind fixes the port and hands the resulting origin to the upload, materials and
 * update helpers, and Serve then blocks while requests are handled; the calls must come in that
 * order. The classroom page is filled in per request by replacing placeholders in its template.
 * Handlers may run on several threads and share the log stream, which a mutex guards.
 */
#include "tools/demo_service/demo_service.h"

#include <cctype>
#include <cstdio>
#include <string_view>

#include "tools/demo_service/demo_pages.h"
#include "util/html_escape.h"
#include "util/secret_mask.h"

namespace solvenda_demo {
namespace {

constexpr char kHtml[] = "text/html; charset=utf-8";
constexpr char kStartPage[] = "/course/index.html#/studentLogin";
// A view name in a beacon: short, and plain enough for a log line.
constexpr size_t kMaxViewLength = 32;

// Escaped for the page, and never forming a placeholder of it.
std::string PageText(std::string_view text) {
  // HTML escaping comes first, since it would otherwise escape the ampersand of the "&#123;" put
  // in here. Without the brace replacement, a User-Agent containing "{{COOKIES}}" would be
  // expanded by a later ReplaceAll pass over the page.
  std::string out = tavri_util::HtmlEscape(std::string(text));
  for (size_t at = out.find('{'); at != std::string::npos;
       at = out.find('{', at)) {
    out.replace(at, 1, "&#123;");
  }
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return text;
}

// One list item per cookie of a Cookie header ("a=1; b=2").
std::string CookieListHtml(std::string_view header) {
  std::string items;
  while (!header.empty()) {
    // Without a further ';' the end is npos: the pair is the whole rest and the header becomes
    // empty, which ends the loop. For "a=1; b=2" the second pair is " b=2" until Trim drops the
    // space.
    const size_t end = header.find(';');
    const std::string_view pair = Trim(header.substr(0, end));
    header = end == std::string_view::npos ? "" : header.substr(end + 1);
    if (pair.empty())
      continue;
    // Splits at the first '=', so "a=b=c" has the value "b=c"; a pair without '=' is all name with
    // an empty value.
    const size_t equals = pair.find('=');
    const std::string_view name = pair.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? "" : pair.substr(equals + 1);
    // Cookie values may be session credentials.
    items += "<li><code>" + PageText(name) + "</code> " +
             PageText(tavri_util::MaskSecret(std::string(value))) + "</li>";
  }
  return items.empty() ? "<li class=\"none\">none</li>" : items;
}

// The search resumes behind the inserted value, so a value that contains its own placeholder is
// not expanded again and cannot make the loop endless.
void ReplaceAll(std::string& text,
                std::string_view placeholder,
                const std::string& value) {
  for (size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

// Keeps a log line on one line and free of control characters.
std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (std::iscntrl(static_cast<unsigned char>(c)))
      c = '?';
  }
  return out;
}

// |text| as a JavaScript string literal that cannot end its script block.
std::string ScriptString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\' || c == '<' ||
        std::iscntrl(static_cast<unsigned char>(c))) {
      char escape[8];
      snprintf(escape, sizeof(escape), "\\u%04x",
               static_cast<unsigned char>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string ViewName(std::string_view raw) {
  std::string view;
  // The cut to 32 characters comes before the filter, so dropped characters count towards the
  // limit. "student Login!" gives "studentLogin"; a missing parameter gives "unknown".
  for (char c : raw.substr(0, kMaxViewLength)) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')
      view += c;
  }
  return view.empty() ? "unknown" : view;
}

}  // namespace

DemoService::DemoService(std::ostream& log)
    : log_(log), upload_api_([this](const std::string& line) { Log(line); }) {
  AddRoutes();
}

int DemoService::Bind(int port) {
  // Port 0 lets the system choose a free port. The result is the port in use or -1; on failure the
  // helpers get no origin.
  const int bound = port == 0 ? server_.bind_to_any_port("127.0.0.1")
                    : server_.bind_to_port("127.0.0.1", port) ? port
                                                              : -1;
  if (bound > 0) {
    const std::string origin = "http://127.0.0.1:" + std::to_string(bound);
    upload_api_.SetOrigin(origin);
    materials_.SetOrigin(origin);
    update_.SetOrigin(origin);
  }
  return bound;
}

bool DemoService::Serve() {
  // Blocks until Stop is called, so Stop has to come from another thread.
  return server_.listen_after_bind();
}

void DemoService::Stop() {
  server_.stop();
}

void DemoService::AddRoutes() {
  server_.Get("/", [](const httplib::Request&, httplib::Response& res) {
    // The part from '#' on stays in the browser and is not sent, so the redirected request matches
    // the "/course/index.html" route.
    res.set_redirect(kStartPage);
  });
  server_.Get("/course/index.html",
              [this](const httplib::Request&, httplib::Response& res) {
                ServePage("login.html", res);
              });
  server_.Get("/classroom/index.html",
              [this](const httplib::Request& req, httplib::Response& res) {
                ServeClassroom(req, res);
              });
  server_.Get("/launch.html",
              [this](const httplib::Request&, httplib::Response& res) {
                ServePage("launch.html", res);
              });
  auto loaded = [this](const httplib::Request& req, httplib::Response& res) {
    RecordLoaded(req, res);
  };
  server_.Get("/course/loaded", loaded);
  server_.Post("/course/loaded", loaded);
  // The client's log upload ("Upload logs" on the classroom page): the
  // archive is taken and dropped.
  server_.Post("/openapi/doc/uploadLogFile",
               [](const httplib::Request&, httplib::Response& res) {
                 res.set_content("ok", "text/plain");
               });
  server_.Get("/video/info",
              [this](const httplib::Request& req, httplib::Response& res) {
                RecordUsageReport(req, res);
              });
  server_.Get("/favicon.ico", [](const httplib::Request&,
                                 httplib::Response& res) { res.status = 204; });
  upload_api_.AddRoutes(server_);
  materials_.AddRoutes(server_);
  update_.AddRoutes(server_);
  // Paths only: query strings may hold tokens.
  server_.set_logger(
      [this](const httplib::Request& req, const httplib::Response& res) {
        // httplib has already decoded the path, so "/a%0Ab" holds a real line break here;
        // Printable turns it into "/a?b" and the entry stays on one line.
        Log(req.method + " " + Printable(req.path) + " " +
            std::to_string(res.status));
      });
}

void DemoService::ServePage(const std::string& file_name,
                            httplib::Response& res) const {
  const std::string_view page = EmbeddedPage(file_name);
  res.set_header("Cache-Control", "no-store");
  res.set_content(page.data(), page.size(), kHtml);
}

void DemoService::ServeClassroom(const httplib::Request& req,
                                 httplib::Response& res) const {
  std::string page(EmbeddedPage("classroom.html"));
  // The order of the replacements matters. The request's own texts go in through PageText and so
  // hold no '{' that the passes after them could match, while a placeholder inside a panel is
  // filled only if its pass runs after that panel is inserted.
  ReplaceAll(page, "{{USER_AGENT}}",
             PageText(req.get_header_value("User-Agent")));
  ReplaceAll(page, "{{COOKIES}}",
             CookieListHtml(req.get_header_value("Cookie")));
  ReplaceAll(page, "{{DEVICES_PANEL}}",
             std::string(EmbeddedPage("devices_panel.html")));
  ReplaceAll(page, "{{FILES_PANEL}}",
             std::string(EmbeddedPage("files_panel.html")));
  ReplaceAll(page, "{{MACHINE_PANEL}}",
             std::string(EmbeddedPage("machine_panel.html")));
  ReplaceAll(page, "{{SYSTEM_PANEL}}",
             std::string(EmbeddedPage("system_panel.html")));
  ReplaceAll(page, "{{TRANSFERS_PANEL}}",
             std::string(EmbeddedPage("transfers_panel.html")));
  ReplaceAll(page, "{{UPDATE_PANEL}}",
             std::string(EmbeddedPage("update_panel.html")));
  // Inside the transfers panel.
  ReplaceAll(page, "{{SAMPLE_RECORDING_JSON}}",
             ScriptString(upload_api_.sample_recording()));
  res.set_header("Cache-Control", "no-store");
  res.set_content(page, kHtml);
}

void DemoService::RecordLoaded(const httplib::Request& req,
                               httplib::Response& res) {
  Log("page loaded: " + ViewName(req.get_param_value("view")));
  res.status = 204;
}

// Names the report only: its query holds the user's token and addresses.
void DemoService::RecordUsageReport(const httplib::Request& req,
                                    httplib::Response& res) {
  // The two kinds of report arrive at the same address; the presence of user_role alone tells them
  // apart, and its value is not logged.
  Log(std::string("usage report: ") +
      (req.has_param("user_role") ? "enter room" : "login"));
  // The report's form travels in the body of the GET, which this server
  // leaves unread: a client that kept the connection would have it taken
  // for its next request.
  res.set_header("Connection", "close");
  res.set_content("ok", "text/plain");
}

void DemoService::Log(const std::string& line) {
  // Held for the whole line, so that entries from different server threads do not mix; endl
  // flushes each one at once.
  std::lock_guard<std::mutex> lock(log_mutex_);
  log_ << line << std::endl;
}

}  // namespace solvenda_demo
