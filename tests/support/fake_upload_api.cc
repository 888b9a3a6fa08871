/*
 * Builds the upload API's fixed JSON answers and routes them, with an init answer that points at
 * the storage on the same server.
 */
#include "tests/support/fake_upload_api.h"

namespace test_support {

// static
FakeResponse FakeUploadApi::InitAccepted(const std::string& fid,
                                         const std::string& upload_url) {
  // Both values go into the JSON unescaped, so they must not hold quotes or backslashes.
  return FakeResponse{200,
                      R"({"code":0,"msg":"ok","data":{"fid":")" + fid +
                          R"(","upload_url":")" + upload_url + R"("}})",
                      "application/json"};
}

// static
void FakeUploadApi::Route(FakeHttpServer& server, const std::string& prefix) {
  const FakeResponse done{200, R"({"code":0,"msg":"ok"})", "application/json"};
  // Routes match the path alone, so the query does not keep uploads from kStorage.
  server.Route(prefix + kInit,
               InitAccepted(kFid, server.url(std::string(kStorage)) +
                                      "?signature=s3cr3t"));
  server.Route(prefix + kComplete, done);
  server.Route(prefix + kCancel, done);
  server.Route(kStorage, FakeResponse{200, ""});
}

}  // namespace test_support
