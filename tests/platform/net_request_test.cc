// CefRequest, CefPostData(Element) and CefResponse as values: the method
// rules, header lookup without regard to case, and read-only objects that
// ignore changes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "include/cef_request.h"
#include "include/cef_response.h"
#include "src/net/cef_request_impl.h"
#include "src/net/cef_response_impl.h"

namespace {

// Wraps the bytes in a body with one bytes element. The length is passed separately, so a zero
// byte inside the string would not cut it short.
CefRefPtr<CefPostData> BytesBody(const std::string& bytes) {
  CefRefPtr<CefPostDataElement> element = CefPostDataElement::Create();
  element->SetToBytes(bytes.size(), bytes.data());
  CefRefPtr<CefPostData> body = CefPostData::Create();
  body->AddElement(element);
  return body;
}

// Sizes the buffer from GetBytesCount, then shrinks it to the number GetBytes returned. A short
// read thus shows up as a shorter string in the comparison, not as trailing zero bytes.
std::string ElementBytes(CefRefPtr<CefPostDataElement> element) {
  std::string bytes(element->GetBytesCount(), '\0');
  bytes.resize(element->GetBytes(bytes.size(), bytes.data()));
  return bytes;
}

// The method is worked out from two inputs: an explicit value if one is set, otherwise whether
// there is a body. The table covers their combinations, and the last part covers taking a body
// away again.
TEST(NetRequestTest, MethodFollowsBodyUnlessSetExplicitly) {
  struct Case {
    const char* name;
    bool with_body;
    const char* explicit_method;  // null: never set
    const char* expected;
  };
  const Case cases[] = {
      {"plain", false, nullptr, "GET"},
      {"with body", true, nullptr, "POST"},
      {"explicit without body", false, "DELETE", "DELETE"},
      {"explicit wins over body", true, "PUT", "PUT"},
      {"explicit GET with body", true, "GET", "GET"},
      {"cleared method follows body again", true, "", "POST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CefRefPtr<CefRequest> request = CefRequest::Create();
    // Null skips the call, while the empty string in the last case is a real call with an empty
    // method. That call has to count as "not set", so the body decides and POST comes out.
    if (c.explicit_method)
      request->SetMethod(c.explicit_method);
    // The body goes in after the method, so the "PUT" and "GET" cases also show that a later body
    // does not displace an explicit method.
    if (c.with_body)
      request->SetPostData(BytesBody("a=1"));
    EXPECT_EQ(request->GetMethod().ToString(), c.expected);
  }

  CefRefPtr<CefRequest> request = CefRequest::Create();
  request->SetPostData(BytesBody("x"));
  // Dropping the body brings GET back, so POST must not stick once a body has been set.
  request->SetPostData(nullptr);
  EXPECT_EQ(request->GetMethod().ToString(), "GET");
}

// The old header is there only to be lost: Set must start from a fresh header map and not merge
// the new one into it.
TEST(NetRequestTest, SetReplacesEverything) {
  CefRefPtr<CefRequest> request = CefRequest::Create();
  request->SetHeaderByName("X-Old", "1", true);
  CefRequest::HeaderMap headers = {{"Accept", "text/html"}};
  // The empty method means "not set" here as well, so the body "b" makes the request a POST.
  request->Set("http://127.0.0.1/a", "", BytesBody("b"), headers);
  EXPECT_EQ(request->GetURL().ToString(), "http://127.0.0.1/a");
  EXPECT_EQ(request->GetMethod().ToString(), "POST");
  EXPECT_TRUE(request->GetHeaderByName("X-Old").empty());
  EXPECT_EQ(request->GetHeaderByName("accept").ToString(), "text/html");
  // A request made by Create reports identifier 0. Engine requests and read-only copies below must
  // report something else.
  EXPECT_EQ(request->GetIdentifier(), 0u);
}

TEST(NetRequestTest, HeadersAreMultimapsLookedUpWithoutCase) {
  CefRefPtr<CefRequest> request = CefRequest::Create();
  // The two token spellings are separate entries although lookup treats them as one name, so the
  // map read back holds three entries, not two.
  CefRequest::HeaderMap headers = {
      {"Accept", "a"}, {"X-Token", "1"}, {"x-token", "2"}};
  request->SetHeaderMap(headers);
  CefRequest::HeaderMap read;
  request->GetHeaderMap(read);
  EXPECT_EQ(read.size(), 3u);
  EXPECT_EQ(request->GetHeaderByName("ACCEPT").ToString(), "a");
  EXPECT_TRUE(request->GetHeaderByName("Missing").empty());

  // Without overwrite an existing header stays, whatever its case.
  request->SetHeaderByName("ACCEPT", "b", false);
  // Had "b" been stored, either by replacing "a" or in front of it, this lookup could return it.
  // The false flag must leave the first value in charge.
  EXPECT_EQ(request->GetHeaderByName("accept").ToString(), "a");
  // With overwrite every spelling of the name gives way to the new entry.
  request->SetHeaderByName("X-TOKEN", "3", true);
  // The same map is passed in a second time, still holding the three earlier entries. GetHeaderMap
  // has to replace them: if it only added, the old token spellings would still be counted below.
  request->GetHeaderMap(read);
  EXPECT_EQ(read.count("X-TOKEN"), 1u);
  // The map's own keys do respect case, which is why each old spelling is counted separately and
  // the sum must be 0.
  EXPECT_EQ(read.count("X-Token") + read.count("x-token"), 0u);
  EXPECT_EQ(request->GetHeaderByName("x-token").ToString(), "3");
  // A new name is added either way.
  request->SetHeaderByName("X-New", "n", false);
  EXPECT_EQ(request->GetHeaderByName("x-new").ToString(), "n");
}

// One bytes element and one file element are followed through adding, reading, removing and
// clearing, so each step depends on the state the previous one left.
TEST(NetRequestTest, PostDataKeepsElementsInOrder) {
  CefRefPtr<CefPostData> body = CefPostData::Create();
  CefRefPtr<CefPostDataElement> bytes = CefPostDataElement::Create();
  // Five bytes leaves out the terminating zero of the literal.
  bytes->SetToBytes(5, "hello");
  CefRefPtr<CefPostDataElement> file = CefPostDataElement::Create();
  file->SetToFile("/tmp/upload.bin");
  EXPECT_TRUE(body->AddElement(bytes));
  EXPECT_TRUE(body->AddElement(file));
  // The element is refused because this very object is already in the body. The size check below
  // confirms that nothing was added.
  EXPECT_FALSE(body->AddElement(bytes)) << "the same element twice";

  CefPostData::ElementVector elements;
  body->GetElements(elements);
  // A fatal check, because the lines after it index into the vector.
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0]->GetType(), PDE_TYPE_BYTES);
  EXPECT_EQ(ElementBytes(elements[0]), "hello");
  EXPECT_EQ(elements[1]->GetType(), PDE_TYPE_FILE);
  EXPECT_EQ(elements[1]->GetFile().ToString(), "/tmp/upload.bin");
  // A file element reports no bytes of its own; the count does not stand for the size of the file
  // on disk.
  EXPECT_EQ(elements[1]->GetBytesCount(), 0u);

  char partial[3] = {};
  // With room for 3 of the 5 bytes, GetBytes fills the buffer with the leading ones and returns
  // how many it wrote.
  EXPECT_EQ(bytes->GetBytes(sizeof(partial), partial), 3u);
  EXPECT_EQ(std::string(partial, 3), "hel");

  EXPECT_TRUE(body->RemoveElement(bytes));
  // Removing an element that is no longer in the body fails and leaves the count at 1, the file
  // element.
  EXPECT_FALSE(body->RemoveElement(bytes));
  EXPECT_EQ(body->GetElementCount(), 1u);
  // Emptying the element resets its type and its path together, so no stale file name stays
  // behind.
  file->SetToEmpty();
  EXPECT_EQ(file->GetType(), PDE_TYPE_EMPTY);
  EXPECT_TRUE(file->GetFile().empty());
  body->RemoveElements();
  EXPECT_EQ(body->GetElementCount(), 0u);
}

// Builds a request from engine data, tries every setter used here on it and on its body and
// element, and then compares with the starting values. Identifiers are checked at the end.
TEST(NetRequestTest, EngineRequestsAreReadOnlyWithUniqueIdentifiers) {
  EngineRequestData data;
  data.url = "http://127.0.0.1:1/page";
  data.headers = {{"Accept", "*/*"}};
  data.resource_type = RT_XHR;
  data.has_body = true;
  data.body = "q=1";
  CefRefPtr<CefRequest> request = CefRequestImpl::CreateReadOnly(data);

  EXPECT_TRUE(request->IsReadOnly());
  // No method is filled in above; with a body present the request reports POST.
  EXPECT_EQ(request->GetMethod().ToString(), "POST");
  EXPECT_EQ(request->GetResourceType(), RT_XHR);

  // Each new value differs from the current one, so a setter that took effect would show in the
  // checks that follow.
  request->SetURL("http://127.0.0.1:1/other");
  request->SetMethod("DELETE");
  request->SetHeaderByName("accept", "changed", true);
  request->SetHeaderMap({});
  request->SetFlags(7);
  request->SetPostData(nullptr);
  request->Set("http://127.0.0.1:1/x", "PUT", nullptr, {});
  EXPECT_EQ(request->GetURL().ToString(), data.url);
  EXPECT_EQ(request->GetMethod().ToString(), "POST");
  EXPECT_EQ(request->GetHeaderByName("Accept").ToString(), "*/*");
  EXPECT_EQ(request->GetFlags(), 0);

  // Being read-only has to reach down to the body and its elements, or the request could be
  // changed through the objects it hands out.
  CefRefPtr<CefPostData> body = request->GetPostData();
  ASSERT_TRUE(body);
  EXPECT_TRUE(body->IsReadOnly());
  EXPECT_FALSE(body->AddElement(CefPostDataElement::Create()));
  CefPostData::ElementVector elements;
  body->GetElements(elements);
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_FALSE(body->RemoveElement(elements[0]));
  // AddElement and RemoveElement report the refusal by returning false, whereas here only the
  // unchanged count reveals it.
  body->RemoveElements();
  EXPECT_EQ(body->GetElementCount(), 1u);
  EXPECT_TRUE(elements[0]->IsReadOnly());
  elements[0]->SetToBytes(1, "z");
  elements[0]->SetToFile("/etc/passwd");
  EXPECT_EQ(elements[0]->GetType(), PDE_TYPE_BYTES);
  EXPECT_EQ(ElementBytes(elements[0]), "q=1");

  std::set<uint64_t> ids;
  for (int i = 0; i < 50; ++i) {
    // The same data is used each time, so the identifier must come from the creation of the object
    // and not from its contents.
    const uint64_t id = CefRequestImpl::CreateReadOnly(data)->GetIdentifier();
    EXPECT_NE(id, 0u);
    ids.insert(id);
  }
  // Together with the first request that makes 50 + 1 = 51 identifiers; a single repeat would make
  // the set smaller.
  ids.insert(request->GetIdentifier());
  EXPECT_EQ(ids.size(), 51u);
}

TEST(NetRequestTest, ReadOnlyCopyIsASnapshot) {
  CefRefPtr<CefRequest> original = CefRequest::Create();
  original->SetURL("http://127.0.0.1:1/a");
  original->SetPostData(BytesBody("one"));
  // The original is changed right after this call, in its URL and inside its body. The copy
  // therefore needs its own body: sharing the original's would leave it with no elements.
  CefRefPtr<CefRequest> copy = CefRequestImpl::CopyReadOnly(original);
  original->SetURL("http://127.0.0.1:1/b");
  original->GetPostData()->RemoveElements();

  EXPECT_EQ(copy->GetURL().ToString(), "http://127.0.0.1:1/a");
  CefPostData::ElementVector elements;
  copy->GetPostData()->GetElements(elements);
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(ElementBytes(elements[0]), "one");
  // The copy gets an identifier of its own, even though its original came from Create, where 0 is
  // reported.
  EXPECT_NE(copy->GetIdentifier(), 0u);
}

// Starts from the defaults, status 0 and ERR_NONE, then sets each field and reads it back.
TEST(NetResponseTest, FieldsAndHeaders) {
  CefRefPtr<CefResponse> response = CefResponse::Create();
  EXPECT_FALSE(response->IsReadOnly());
  EXPECT_EQ(response->GetStatus(), 0);
  EXPECT_EQ(response->GetError(), ERR_NONE);
  response->SetStatus(404);
  response->SetStatusText("Not Found");
  response->SetMimeType("text/html");
  response->SetCharset("utf-8");
  response->SetError(ERR_FILE_NOT_FOUND);
  response->SetURL("http://127.0.0.1:1/x");
  response->SetHeaderMap({{"Set-Cookie", "a=1"}, {"Set-Cookie", "b=2"}});
  // The flag forbids overwriting, but no such header exists yet, so the entry is added.
  response->SetHeaderByName("content-length", "10", false);

  EXPECT_EQ(response->GetStatus(), 404);
  EXPECT_EQ(response->GetStatusText().ToString(), "Not Found");
  EXPECT_EQ(response->GetMimeType().ToString(), "text/html");
  EXPECT_EQ(response->GetCharset().ToString(), "utf-8");
  EXPECT_EQ(response->GetError(), ERR_FILE_NOT_FOUND);
  EXPECT_EQ(response->GetURL().ToString(), "http://127.0.0.1:1/x");
  // Two cookies share the name and the lookup returns the first one; the full map is needed to see
  // both.
  EXPECT_EQ(response->GetHeaderByName("SET-COOKIE").ToString(), "a=1");
  EXPECT_EQ(response->GetHeaderByName("Content-Length").ToString(), "10");
  CefResponse::HeaderMap headers;
  response->GetHeaderMap(headers);
  EXPECT_EQ(headers.count("Set-Cookie"), 2u);
}

// Some fields are set before the copy and others left at their defaults. Both kinds are then
// written to on the copy, so an ignored change means the old value in one case and still empty in
// the other.
TEST(NetResponseTest, ReadOnlyCopyIgnoresChanges) {
  CefRefPtr<CefResponse> response = CefResponse::Create();
  response->SetStatus(200);
  response->SetMimeType("text/plain");
  response->SetHeaderByName("X-A", "1", true);
  CefRefPtr<CefResponse> copy = CefResponseImpl::CopyReadOnly(response);

  EXPECT_TRUE(copy->IsReadOnly());
  copy->SetStatus(500);
  copy->SetStatusText("changed");
  copy->SetMimeType("text/html");
  copy->SetCharset("latin1");
  copy->SetError(ERR_FAILED);
  copy->SetURL("http://127.0.0.1:1/");
  copy->SetHeaderByName("X-A", "2", true);
  copy->SetHeaderMap({});
  EXPECT_EQ(copy->GetStatus(), 200);
  EXPECT_TRUE(copy->GetStatusText().empty());
  EXPECT_EQ(copy->GetMimeType().ToString(), "text/plain");
  EXPECT_TRUE(copy->GetCharset().empty());
  EXPECT_EQ(copy->GetError(), ERR_NONE);
  EXPECT_TRUE(copy->GetURL().empty());
  EXPECT_EQ(copy->GetHeaderByName("x-a").ToString(), "1");
}

}  // namespace
