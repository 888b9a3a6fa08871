// The client certificate a client window offers a TLS server that asks for
// one: the "ssl-client-certificate" switch names it by the subject's
// display name, among the certificates of the profile's
// "client_certificates" folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_message_loop_std.h"
#include "handler/auth_credentials.h"
#include "handler/client_handler_std.h"
#include "include/cef_command_line.h"
#include "include/cef_file_util.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/feature_test_client.h"
#include "tests/support/recording_handler_delegate.h"
#include "tests/support/self_signed_certificate.h"
#include "tests/support/served_certificate.h"
#include "tests/support/temp_home.h"
#include "tests/support/tls_test_server.h"

namespace client {
namespace {

using test_support::RunUntil;

constexpr char kSwitch[] = "ssl-client-certificate";

class RecordingSelectCallback : public CefSelectClientCertificateCallback {
 public:
  // A null certificate is recorded like any other, so the vector's size is the number of calls,
  // and a call that selects nothing differs from no call.
  void Select(CefRefPtr<CefX509Certificate> cert) override {
    selections.push_back(cert);
  }
  std::vector<CefRefPtr<CefX509Certificate>> selections;

 private:
  IMPLEMENT_REFCOUNTING(RecordingSelectCallback);
};

// The serial tells apart certificates that share a subject name.
test_support::SelfSignedCertificate MakeNamed(const std::string& name,
                                              int64_t serial) {
  test_support::CertificateRequest request;
  request.common_name = name;
  request.serial = serial;
  return test_support::MakeSelfSignedCertificate(request);
}

TEST(ClientCertificateChoiceTest, SwitchValueChoosesByExactSubjectName) {
  if (!test_support::EnsureBrowserLayer())
    GTEST_SKIP() << "no display";
  // The order matters: two entries carry the same name with serials 2 and 3, and the lookup has to
  // return the earlier one, at index 1.
  const CefRequestHandler::X509CertificateList certificates = {
      test_support::ServeCertificate(MakeNamed("Student One", 1)),
      test_support::ServeCertificate(MakeNamed("Student Two", 2)),
      test_support::ServeCertificate(MakeNamed("Student Two", 3)),
  };
  // Stops at a null entry, because the pointer comparison at the end of the loop would take it for
  // a selection of no certificate.
  for (const auto& certificate : certificates)
    ASSERT_TRUE(certificate);

  struct Case {
    const char* name;
    bool has_switch;
    const char* value;
    // Independent of the Select count: a name that matches nothing is still expected to return
    // true, with no Select call at all.
    bool handled;
    int selections;  // Select calls
    int selected;    // index into certificates; -1 for none
  };
  const Case kCases[] = {
      {"no switch", false, "", false, 0, -1},
      {"empty value", true, "", true, 1, -1},
      {"first exact match", true, "Student Two", true, 1, 1},
      {"other letter case", true, "student two", true, 0, -1},
      {"part of a name", true, "Student", true, 0, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CefRefPtr<CefCommandLine> command_line =
        CefCommandLine::CreateCommandLine();
    // A missing switch and an empty value are different cases. The first is not handled; the
    // second is handled by selecting a null certificate.
    if (c.has_switch)
      command_line->AppendSwitchWithValue(kSwitch, c.value);
    CefRefPtr<RecordingSelectCallback> callback = new RecordingSelectCallback();
    EXPECT_EQ(SelectClientCertificate(command_line, certificates, callback),
              c.handled);
    // Fatal on a mismatch, since the next step reads element 0 of the vector.
    ASSERT_EQ(static_cast<int>(callback->selections.size()), c.selections);
    if (c.selections == 1) {
      // Compares object identity, not names. For "Student Two" this proves that the entry with
      // serial 2 was chosen, as the one with serial 3 has the same name.
      EXPECT_EQ(callback->selections[0].get(),
                c.selected < 0 ? nullptr : certificates[c.selected].get());
    }
  }
  // No candidates at all: a name finds nothing.
  EXPECT_FALSE(FindClientCertificate("Student One", {}));
}

// The switch is read from the command line the browser layer starts with,
// so this test needs a process of its own (as ctest runs it).
class ClientCertificateSelectionTest : public testing::Test {
 protected:
  // The switches have to be set before EnsureBrowserLayer, because the layer takes its command
  // line when it starts.
  void SetUp() override {
    test_support::SetBrowserLayerSwitches(
        {"ssl-client-certificate=Student Two"});
    if (!test_support::EnsureBrowserLayer())
      GTEST_SKIP() << "no display";
    // If something else in this process has already started the layer, the switch set above came
    // too late. The test is then skipped, as its result would say nothing about the selection.
    if (CefCommandLine::GetGlobalCommandLine()
            ->GetSwitchValue(kSwitch)
            .ToString() != "Student Two") {
      GTEST_SKIP() << "the browser layer of this process started with another "
                      "command line; run this test on its own";
    }
    // Cuts the last path component, so a cache path of "/x/cache" gives "/x/client_certificates",
    // a sibling of the cache folder.
    const std::string cache = test_support::BrowserCachePath();
    folder_ = cache.substr(0, cache.rfind('/')) + "/client_certificates";
    ASSERT_TRUE(CefCreateDirectory(folder_));
    WriteCandidate("a_one.pem", MakeNamed("Student One", 11));
    // The wanted certificate is the second file by name, so a handler that merely took the first
    // candidate would present "Student One" and fail the test.
    WriteCandidate("b_two.pem", MakeNamed("Student Two", 12));
    // Not a candidate: only "*.pem" files are read.
    ASSERT_TRUE(test_support::WriteFile(folder_ + "/c_notes.txt", "none"));
    // One certificate serves all the servers of the test, so the trust given on the first of them
    // also covers the later ones.
    server_certificate_ = test_support::MakeSelfSignedCertificate({});
    ASSERT_FALSE(server_certificate_.certificate_pem.empty());
  }

  // The file holds the certificate followed by its private key, which a TLS client needs to prove
  // that the certificate is its own. A failed ASSERT leaves only this helper, but gtest does not
  // run the test body after a fatal failure in SetUp.
  void WriteCandidate(const std::string& file,
                      const test_support::SelfSignedCertificate& made) {
    ASSERT_FALSE(made.certificate_pem.empty());
    ASSERT_TRUE(test_support::WriteFile(
        folder_ + "/" + file, made.certificate_pem + made.private_key_pem));
  }

  // The user trusts the server's certificate on this host for the session,
  // on a server that asks for no client certificate.
  bool TrustServerCertificate() {
    test_support::TlsTestServer plain(server_certificate_, "<html></html>");
    CefRefPtr<test_support::FeatureTestClient> client =
        new test_support::FeatureTestClient();
    // The order of the conditions matters: a browser is created only for a running server, and the
    // wait for the certificate question starts only once there is a browser.
    if (!plain.running() ||
        !test_support::CreateFeatureBrowser(plain.url("/"), client) ||
        !RunUntil([&] { return !client->certificate_questions.empty(); })) {
      return false;
    }
    client->certificate_questions[0].callback->Continue();
    const bool loaded = RunUntil([&] { return client->load_ends > 0; });
    // The close call stands before the loaded flag, so the browsers are closed even when the load
    // did not end in time.
    return test_support::CloseFeatureBrowsers(client) && loaded;
  }

  std::string folder_;
  test_support::SelfSignedCertificate server_certificate_;
};

TEST_F(ClientCertificateSelectionTest, NamedCandidateIsPresented) {
  // Has to come first: a client window never continues past a certificate error, so without this
  // trust the page under test would not load.
  ASSERT_TRUE(TrustServerCertificate());
  test_support::TlsTestServer server(
      server_certificate_, "",
      test_support::TlsTestServer::ClientCertificates::kAsked);
  ASSERT_TRUE(server.running());

  MainMessageLoopStd main_loop;
  test_support::RecordingHandlerDelegate delegate;
  CefRefPtr<ClientHandlerStd> handler =
      new ClientHandlerStd(&delegate, false, "");
  CefRefPtr<CefBrowser> browser =
      test_support::CreateTestBrowser(server.url("/lesson"), handler);
  ASSERT_TRUE(browser);
  EXPECT_TRUE(RunUntil([&] {
    return test_support::EvaluateInMainFrame(
               browser, "document.body.innerText") == "\"client Student Two\"";
  }));
  // Compares the whole list, so a second presented certificate, even of the same name, would fail.
  EXPECT_EQ(server.client_names(), std::vector<std::string>{"Student Two"});
  EXPECT_TRUE(delegate.CloseAndWait(browser));
  handler->DetachDelegate();

  // A client that leaves the choice to the engine gets the first candidate.
  test_support::TlsTestServer other(
      server_certificate_, "",
      test_support::TlsTestServer::ClientCertificates::kAsked);
  ASSERT_TRUE(other.running());
  CefRefPtr<test_support::FeatureTestClient> client =
      new test_support::FeatureTestClient();
  ASSERT_TRUE(test_support::CreateFeatureBrowser(other.url("/"), client));
  // Waits for the name the server has seen and not for page text, as only the choice of
  // certificate matters here.
  EXPECT_TRUE(RunUntil([&] { return !other.client_names().empty(); }));
  EXPECT_EQ(other.client_names(), std::vector<std::string>{"Student One"});
  EXPECT_TRUE(test_support::CloseFeatureBrowsers(client));
}

}  // namespace
}  // namespace client
