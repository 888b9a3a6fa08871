// The demo service's update service: the client's update checks, the
// update's XML description, its package and the install reports. With an
// update folder (made by make_demo_update.sh: "version", "update.xml" and
// one package "*.zip", signed with the build's test key) every check is
// offered that version; without one, no check gets an offer.
//
// Threading: Load and AddRoutes before the server runs; handlers run on the
// server's threads and read only what Load set.
#ifndef TOOLS_DEMO_SERVICE_DEMO_UPDATE_H_
#define TOOLS_DEMO_SERVICE_DEMO_UPDATE_H_

#include <httplib.h>

#include <string>

namespace solvenda_demo {

class DemoUpdate {
 public:
  DemoUpdate() = default;
  DemoUpdate(const DemoUpdate&) = delete;
  DemoUpdate& operator=(const DemoUpdate&) = delete;

  // Reads the offer of |folder|; false, with |error| set, when it is not
  // one.
  bool Load(const std::string& folder, std::string* error);
  void AddRoutes(httplib::Server& server);
  // "http://127.0.0.1:<port>", the origin of the offer's addresses.
  void SetOrigin(const std::string& origin) { origin_ = origin; }

 private:
  std::string CheckAnswer() const;

  std::string version_;
  std::string description_;
  std::string package_name_;
  std::string package_;
  std::string origin_;
};

}  // namespace solvenda_demo

#endif  // TOOLS_DEMO_SERVICE_DEMO_UPDATE_H_
