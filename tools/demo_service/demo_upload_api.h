// The demo service's recording upload API: "uploadInit" hands out a file
// id and the address of a storage on this service, the storage takes the
// file (counting its bytes, keeping none), "uploadComplete" accepts a file
// id whose bytes arrived, "uploadCancel" forgets one. A sample recording
// in a temporary folder gives the classroom page something to upload.
//
// Threading: AddRoutes and SetOrigin before the server runs; handlers run
// on the server's threads and share the uploads under a lock.
#ifndef TOOLS_DEMO_SERVICE_DEMO_UPLOAD_API_H_
#define TOOLS_DEMO_SERVICE_DEMO_UPLOAD_API_H_

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace solvenda_demo {

class DemoUploadApi {
 public:
  using Log = std::function<void(const std::string&)>;

  explicit DemoUploadApi(Log log);
  // Removes the sample recording.
  ~DemoUploadApi();
  DemoUploadApi(const DemoUploadApi&) = delete;
  DemoUploadApi& operator=(const DemoUploadApi&) = delete;

  void AddRoutes(httplib::Server& server);
  // "http://127.0.0.1:<port>", where the storage is reached.
  void SetOrigin(const std::string& origin) { origin_ = origin; }
  // The sample recording's path; empty when it could not be made.
  const std::string& sample_recording() const { return sample_; }

 private:
  struct Upload {
    std::string file_name;
    int64_t received = -1;  // -1 while nothing arrived
  };

  void Init(const httplib::Request& req, httplib::Response& res);
  void Store(const httplib::Request& req,
             httplib::Response& res,
             const httplib::ContentReader& reader);
  void Complete(const httplib::Request& req, httplib::Response& res);
  void Cancel(const httplib::Request& req, httplib::Response& res);

  const Log log_;
  std::string origin_;
  std::string sample_folder_;
  std::string sample_;
  std::mutex mutex_;
  std::map<std::string, Upload> uploads_;
  int next_fid_ = 1;
};

}  // namespace solvenda_demo

#endif  // TOOLS_DEMO_SERVICE_DEMO_UPLOAD_API_H_
