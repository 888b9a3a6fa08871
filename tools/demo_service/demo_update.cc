/*
 * Loads one update offer from a folder into memory and serves it to the client over HTTP. Load
 * fills the version, the XML description and the package bytes, and the routes read those fields
 * on each request, so they can be registered before an offer exists. A check answer points at
 * "/update/" addresses under origin_, which the last GET route resolves again, so the origin must
 * be set before the first check that has a version to offer.
 */
#include "tools/demo_service/demo_update.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace solvenda_demo {
namespace {

namespace fs = std::filesystem;

constexpr char kPackagePrefix[] = "/update/";
constexpr char kDescriptionName[] = "update.xml";

bool ReadWhole(const fs::path& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *text = buffer.str();
  return true;
}

// A name the service can serve as one path segment.
bool IsPlainName(const std::string& name) {
  // The name goes unescaped into a JSON string and a URL, so quotes, backslashes, spaces and URL
  // delimiters are refused: "app-1.zip" passes, "app 1.zip" does not.
  return !name.empty() && name.find_first_of("/?#%\"\\ ") == std::string::npos;
}

}  // namespace

bool DemoUpdate::Load(const std::string& folder, std::string* error) {
  const fs::path root(folder);
  if (!ReadWhole(root / "version", &version_) ||
      !ReadWhole(root / kDescriptionName, &description_)) {
    *error = folder + " has no version or update.xml";
    return false;
  }
  // The version is pasted raw into the JSON answer, where a line break would be invalid: "1.2.0\n"
  // becomes "1.2.0".
  while (!version_.empty() &&
         (version_.back() == '\n' || version_.back() == ' '))
    version_.pop_back();
  // With an error code an unreadable folder yields no entries instead of throwing; the empty name
  // then fails the check below.
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(root, ec)) {
    // Iteration order is unspecified and the last match is kept, so the folder should hold a
    // single .zip.
    if (entry.path().extension() == ".zip")
      package_name_ = entry.path().filename().string();
  }
  if (!IsPlainName(package_name_) ||
      !ReadWhole(root / package_name_, &package_)) {
    *error = folder + " has no package (*.zip) of a plain name";
    return false;
  }
  return true;
}

std::string DemoUpdate::CheckAnswer() const {
  if (version_.empty())
    return R"({"code":200,"msg":"no update"})";
  return R"({"code":200,"msg":"ok","data":{"updateStrategy":"","version":")" +
         version_ + R"(","deployType":0,"updates":[{"fileName":")" +
         package_name_ + R"(","url":")" + origin_ + kPackagePrefix +
         package_name_ + R"("},{"fileName":"update.xml","url":")" + origin_ +
         kPackagePrefix + kDescriptionName + R"("}]}})";
}

void DemoUpdate::AddRoutes(httplib::Server& server) {
  auto check = [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(CheckAnswer(), "application/json");
  };
  server.Post("/client/heartbeat", check);
  server.Post("/client/correct", check);
  server.Post("/client/hotfixPatch", [](const httplib::Request&,
                                        httplib::Response& res) {
    res.set_content(R"({"code":200,"msg":"no patch"})", "application/json");
  });
  // The offer is loaded after the routes are made: looked up per request.
  server.Get(R"(/update/([^/]+))",
             [this](const httplib::Request& req, httplib::Response& res) {
               const std::string name = req.matches[1];
               // Names are compared with the loaded ones and never used as paths, so a request
               // cannot reach other files. The empty checks give 404 while there is no offer.
               if (!description_.empty() && name == kDescriptionName) {
                 res.set_content(description_, "text/xml");
               } else if (!package_name_.empty() && name == package_name_) {
                 res.set_content(package_, "application/zip");
               } else {
                 res.status = 404;
               }
             });
  // The install reports: taken and dropped.
  server.Post("/backend/info",
              [](const httplib::Request&, httplib::Response& res) {
                res.set_content("{}", "application/json");
              });
}

}  // namespace solvenda_demo
