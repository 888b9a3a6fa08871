// The answers to a load's authentication challenges (a client certificate,
// credentials) reach the engine before the handler's call returns when the
// handler answers on the UI thread: the engine cancels a challenge that is
// still open when it reports the load's start, which may arrive after the
// challenge. Answers from other threads go to the UI thread.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "include/cef_task.h"
#include "src/browser/client_certificate_callback.h"
#include "src/browser/web_auth_callback.h"
#include "src/browser/x509_certificate_impl.h"
#include "src/glib/g_unique_ptr.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/self_signed_certificate.h"

namespace platform {
namespace {

using test_support::RunUntil;

// What an answer brought, and where it ran. Shared with the answer, which a
// regression could run after the test's scope.
template <typename Value>
struct Delivery {
  // Counted rather than flagged, so that a second answer shows up as well as a missing one.
  int count = 0;
  bool on_ui = false;
  Value value{};
};

// Makes a certificate in both forms a candidate carries, the GLib one and the CEF one. If the PEM
// is not accepted the result is empty, so the tests assert the members before using them.
ClientCertificate MakeCandidate(const std::string& name) {
  test_support::CertificateRequest request;
  request.common_name = name;
  const test_support::SelfSignedCertificate made =
      test_support::MakeSelfSignedCertificate(request);
  // Certificate and private key go into one text, from which GLib reads both.
  const std::string pem = made.certificate_pem + made.private_key_pem;
  // The call returns a reference that the caller owns, so it is adopted and not counted again. The
  // -1 says that the text ends at its null character.
  auto tls = GRefPtr<GTlsCertificate>::Adopt(
      g_tls_certificate_new_from_pem(pem.c_str(), -1, nullptr));
  if (!tls)
    return {};
  // Has to come before the return, which moves |tls| away.
  CefRefPtr<CefX509Certificate> x509 = X509CertificateImpl::FromTls(tls.get());
  return {std::move(tls), std::move(x509)};
}

// Builds a callback whose answer is written to |delivery|. The lambda holds a share of it, so the
// record lives as long as either side needs it.
CefRefPtr<ClientCertificateCallback> MakeCertificateCallback(
    const std::vector<ClientCertificate>& candidates,
    std::shared_ptr<Delivery<GTlsCertificate*>> delivery) {
  return new ClientCertificateCallback(
      candidates, base::OnceCallback<void(GRefPtr<GTlsCertificate>)>(
                      [delivery](GRefPtr<GTlsCertificate> certificate) {
                        ++delivery->count;
                        delivery->on_ui = CefCurrentlyOn(TID_UI);
                        // Keeps the bare pointer, without a reference, just to compare which
                        // object arrived. The tests' |candidates| keep the offered ones alive.
                        delivery->value = certificate.get();
                      }));
}

// The second candidate is the one selected, so an answer that simply took the first would fail. A
// certificate that was not offered must arrive as null, the same as choosing none, even if its
// subject matches.
TEST(ClientCertificateCallbackTest,
     AnswerOnTheUiThreadArrivesBeforeSelectEnds) {
  const std::vector<ClientCertificate> candidates = {MakeCandidate("One"),
                                                     MakeCandidate("Two")};
  for (const ClientCertificate& candidate : candidates) {
    ASSERT_TRUE(candidate.tls);
    ASSERT_TRUE(candidate.x509);
  }
  // Same subject as a candidate, but not one of the objects offered.
  const ClientCertificate foreign = MakeCandidate("Two");
  ASSERT_TRUE(foreign.x509);

  struct Case {
    const char* name;
    CefRefPtr<CefX509Certificate> selected;
    GTlsCertificate* expected;
  };
  const Case cases[] = {
      {"a candidate", candidates[1].x509, candidates[1].tls.get()},
      {"none", nullptr, nullptr},
      {"not a candidate", foreign.x509, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto delivery = std::make_shared<Delivery<GTlsCertificate*>>();
    CefRefPtr<ClientCertificateCallback> callback =
        MakeCertificateCallback(candidates, delivery);
    callback->Select(c.selected);
    // Checked right after Select, with no message loop run in between: an answer that was merely
    // posted would still leave the count at 0.
    EXPECT_EQ(delivery->count, 1);
    EXPECT_TRUE(delivery->on_ui);
    EXPECT_EQ(delivery->value, c.expected);
    // Only the first answer counts, and dropping it answers nothing more.
    callback->Select(candidates[0].x509);
    // Gives up the test's reference. Dropping an unanswered callback counts as an answer, so this
    // shows that an answered one stays silent.
    callback = nullptr;
    EXPECT_EQ(delivery->count, 1);
  }
}

TEST(ClientCertificateCallbackTest, DroppedUnansweredCountsAsNone) {
  const std::vector<ClientCertificate> candidates = {MakeCandidate("One")};
  ASSERT_TRUE(candidates[0].tls);
  auto delivery = std::make_shared<Delivery<GTlsCertificate*>>();
  // Starts as a real certificate, so the null expected below must have been written by the answer.
  delivery->value = candidates[0].tls.get();
  // The returned reference is a temporary that ends with this statement, so the callback is
  // dropped here without having been answered.
  MakeCertificateCallback(candidates, delivery);
  EXPECT_EQ(delivery->count, 1);
  EXPECT_TRUE(delivery->on_ui);
  EXPECT_EQ(delivery->value, nullptr);
}

TEST(ClientCertificateCallbackTest, AnswerFromAnotherThreadRunsOnTheUiThread) {
  const std::vector<ClientCertificate> candidates = {MakeCandidate("One")};
  ASSERT_TRUE(candidates[0].x509);
  auto delivery = std::make_shared<Delivery<GTlsCertificate*>>();
  CefRefPtr<ClientCertificateCallback> callback =
      MakeCertificateCallback(candidates, delivery);
  std::thread other([&] { callback->Select(candidates[0].x509); });
  // Once joined, Select has returned on the other thread, and the count can be read here without a
  // race.
  other.join();
  // Still 0, because the answer waits as a task for the UI thread; RunUntil then lets that thread
  // work until it has run.
  EXPECT_EQ(delivery->count, 0);
  ASSERT_TRUE(RunUntil([&] { return delivery->count > 0; }));
  EXPECT_TRUE(delivery->on_ui);
  EXPECT_EQ(delivery->value, candidates[0].tls.get());
}

using OptionalCredentials = std::optional<WebAuthCallback::Credentials>;

// Like MakeCertificateCallback, but the answer is an optional: credentials after Continue, empty
// after Cancel or when dropped.
CefRefPtr<WebAuthCallback> MakeAuthCallback(
    std::shared_ptr<Delivery<OptionalCredentials>> delivery) {
  return new WebAuthCallback(base::OnceCallback<void(OptionalCredentials)>(
      [delivery](OptionalCredentials credentials) {
        ++delivery->count;
        delivery->on_ui = CefCurrentlyOn(TID_UI);
        delivery->value = std::move(credentials);
      }));
}

// Each block has its own delivery and callback, and the counts are read without running the
// message loop. The first answer wins in both orders: Cancel after Continue and Continue after
// Cancel change nothing.
TEST(WebAuthCallbackTest, AnswerOnTheUiThreadArrivesBeforeTheCallEnds) {
  {
    SCOPED_TRACE("continue");
    auto delivery = std::make_shared<Delivery<OptionalCredentials>>();
    CefRefPtr<WebAuthCallback> callback = MakeAuthCallback(delivery);
    callback->Continue("student", "secret");
    EXPECT_EQ(delivery->count, 1);
    EXPECT_TRUE(delivery->on_ui);
    // Fatal, because the next lines look into the optional.
    ASSERT_TRUE(delivery->value);
    EXPECT_EQ(delivery->value->username, "student");
    EXPECT_EQ(delivery->value->password, "secret");
    callback->Cancel();
    callback = nullptr;
    EXPECT_EQ(delivery->count, 1);
  }
  {
    SCOPED_TRACE("cancel");
    auto delivery = std::make_shared<Delivery<OptionalCredentials>>();
    CefRefPtr<WebAuthCallback> callback = MakeAuthCallback(delivery);
    callback->Cancel();
    EXPECT_EQ(delivery->count, 1);
    EXPECT_TRUE(delivery->on_ui);
    EXPECT_FALSE(delivery->value);
    callback->Continue("late", "answer");
    callback = nullptr;
    EXPECT_EQ(delivery->count, 1);
    EXPECT_FALSE(delivery->value);
  }
  {
    SCOPED_TRACE("dropped");
    auto delivery = std::make_shared<Delivery<OptionalCredentials>>();
    // The unused result is destroyed at the end of this statement, which has to deliver the empty
    // answer at once.
    MakeAuthCallback(delivery);
    EXPECT_EQ(delivery->count, 1);
    EXPECT_FALSE(delivery->value);
  }
}

// The credentials have to survive the change of threads: they are given on a thread that has
// already ended when the UI thread receives them.
TEST(WebAuthCallbackTest, AnswerFromAnotherThreadRunsOnTheUiThread) {
  auto delivery = std::make_shared<Delivery<OptionalCredentials>>();
  CefRefPtr<WebAuthCallback> callback = MakeAuthCallback(delivery);
  std::thread other([&] { callback->Continue("student", "secret"); });
  other.join();
  // Nothing may have run on the other thread itself, so the count stays 0 until the UI thread gets
  // to work.
  EXPECT_EQ(delivery->count, 0);
  ASSERT_TRUE(RunUntil([&] { return delivery->count > 0; }));
  EXPECT_TRUE(delivery->on_ui);
  ASSERT_TRUE(delivery->value);
  EXPECT_EQ(delivery->value->username, "student");
}

}  // namespace
}  // namespace platform
