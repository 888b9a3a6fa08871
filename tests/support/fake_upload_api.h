// The recording upload API of the classroom service on a fake server: its
// three endpoints under a host prefix, and a storage that takes the file.
// By default "uploadInit" accepts with the file id "fid-1" and a storage
// address on the same server; a test replaces any route to make it fail.
//
// Threading: as FakeHttpServer.
#ifndef TESTS_SUPPORT_FAKE_UPLOAD_API_H_
#define TESTS_SUPPORT_FAKE_UPLOAD_API_H_

#include <string>

#include "tests/support/fake_http_server.h"

namespace test_support {

struct FakeUploadApi {
  static constexpr char kInit[] = "/web/playback/uploadInit";
  static constexpr char kComplete[] = "/web/playback/uploadComplete";
  static constexpr char kCancel[] = "/web/playback/uploadCancel";
  static constexpr char kStorage[] = "/storage/fid-1";
  static constexpr char kFid[] = "fid-1";

  // Routes the endpoints under |prefix| ("" or, say, "/test") and the
  // storage (at kStorage, whatever the prefix).
  static void Route(FakeHttpServer& server, const std::string& prefix = "");
  // An "uploadInit" answer that accepts with |fid| and |upload_url|.
  static FakeResponse InitAccepted(const std::string& fid,
                                   const std::string& upload_url);
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_FAKE_UPLOAD_API_H_
