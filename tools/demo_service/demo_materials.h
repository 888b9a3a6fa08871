// The demo service's study materials: a list of a class's files for the
// classroom page to hand to "StartDownloadStudyMaterials", and the files
// themselves, made as they are sent. "/materials/list?broken=1" adds an
// item the service cannot deliver, so that the page shows a failure list.
//
// Threading: AddRoutes and SetOrigin before the server runs; handlers run
// on the server's threads and share nothing that changes.
#ifndef TOOLS_DEMO_SERVICE_DEMO_MATERIALS_H_
#define TOOLS_DEMO_SERVICE_DEMO_MATERIALS_H_

#include <httplib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace solvenda_demo {

class DemoMaterials {
 public:
  DemoMaterials();
  DemoMaterials(const DemoMaterials&) = delete;
  DemoMaterials& operator=(const DemoMaterials&) = delete;

  void AddRoutes(httplib::Server& server);
  // "http://127.0.0.1:<port>", the origin of the files' addresses.
  void SetOrigin(const std::string& origin) { origin_ = origin; }

 private:
  struct Material {
    std::string path;  // as served, below /materials/
    std::string folder;
    std::string file_name;
    int64_t size;
  };

  void List(const httplib::Request& req, httplib::Response& res) const;
  void Serve(const httplib::Request& req, httplib::Response& res) const;

  std::vector<Material> materials_;
  std::string origin_;
};

}  // namespace solvenda_demo

#endif  // TOOLS_DEMO_SERVICE_DEMO_MATERIALS_H_
