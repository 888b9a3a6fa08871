// A small stand-in for the classroom service, on 127.0.0.1 only: the student
// login page the client starts with, a classroom page that shows what the
// client brings along (user agent, cookies, the native bridge's replies and
// pushes) and drives its transfers (a recording upload, the study
// materials), a page with a launch link, the log-upload endpoint, the
// statistics endpoint of the usage reports, and the upload API and the
// materials behind the transfers. Each request is logged as one line,
// without query strings or cookie values, which may carry credentials.
//
// Threading: Bind and Serve on one thread; Stop from any thread; handlers
// run on the server's worker threads and share only the log.
#ifndef TOOLS_DEMO_SERVICE_DEMO_SERVICE_H_
#define TOOLS_DEMO_SERVICE_DEMO_SERVICE_H_

#include <httplib.h>

#include <mutex>
#include <ostream>
#include <string>

#include "tools/demo_service/demo_materials.h"
#include "tools/demo_service/demo_update.h"
#include "tools/demo_service/demo_upload_api.h"

namespace solvenda_demo {

class DemoService {
 public:
  // Log lines go to |log|, which must outlive the service.
  explicit DemoService(std::ostream& log);
  DemoService(const DemoService&) = delete;
  DemoService& operator=(const DemoService&) = delete;

  // Offers the update of |folder| (see demo_update.h); before Bind.
  bool LoadUpdate(const std::string& folder, std::string* error) {
    return update_.Load(folder, error);
  }
  // Binds 127.0.0.1:|port|, any free port when 0. The bound port, or -1.
  int Bind(int port);
  // Answers requests until Stop; false when the server failed.
  bool Serve();
  void Stop();

 private:
  void AddRoutes();
  void ServePage(const std::string& file_name, httplib::Response& res) const;
  void ServeClassroom(const httplib::Request& req,
                      httplib::Response& res) const;
  void RecordLoaded(const httplib::Request& req, httplib::Response& res);
  void RecordUsageReport(const httplib::Request& req, httplib::Response& res);
  void Log(const std::string& line);

  httplib::Server server_;
  std::mutex log_mutex_;
  std::ostream& log_;
  DemoUploadApi upload_api_;
  DemoMaterials materials_;
  DemoUpdate update_;
};

}  // namespace solvenda_demo

#endif  // TOOLS_DEMO_SERVICE_DEMO_SERVICE_H_
