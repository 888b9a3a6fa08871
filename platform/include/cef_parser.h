// Parsing and coding of text: JSON to and from values, Base64, URI escaping,
// and URLs split into their parts.
//
// Threading: every function may be called from any thread; none keeps state.
#ifndef PLATFORM_INCLUDE_CEF_PARSER_H_
#define PLATFORM_INCLUDE_CEF_PARSER_H_

#include <cstddef>

#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"
#include "include/cef_values.h"

// ---------------------------------------------------------------------------
// JSON

enum cef_json_parser_options_t {
  // Strict JSON: one value with optional whitespace around it, no comments,
  // no trailing commas, valid UTF-8 only, at most 200 nested containers.
  JSON_PARSER_RFC = 0,
  // As strict, but one comma may follow the last item of a list or
  // dictionary.
  JSON_PARSER_ALLOW_TRAILING_COMMAS = 1 << 0,
};

enum cef_json_writer_options_t {
  JSON_WRITER_DEFAULT = 0,
  // Binary values inside containers are left out instead of failing the
  // write.
  JSON_WRITER_OMIT_BINARY_VALUES = 1 << 0,
  // Integral doubles are written without ".0" (so they read back as ints).
  JSON_WRITER_OMIT_DOUBLE_TYPE_PRESERVATION = 1 << 1,
  // Line breaks ("\n") and an indentation of 3 spaces per level.
  JSON_WRITER_PRETTY_PRINT = 1 << 2,
};

// Null when the text is not valid JSON. Numbers without fraction or exponent
// that fit a 32-bit int become VTYPE_INT, all others VTYPE_DOUBLE. A key that
// appears twice keeps its last value.
CefRefPtr<CefValue> CefParseJSON(const CefString& json_string,
                                 cef_json_parser_options_t options);
// |json| holds |json_size| bytes of UTF-8 text.
CefRefPtr<CefValue> CefParseJSON(const void* json,
                                 size_t json_size,
                                 cef_json_parser_options_t options);
// As CefParseJSON; on failure |error_msg| tells where and why, else it is
// emptied.
CefRefPtr<CefValue> CefParseJSONAndReturnError(
    const CefString& json_string,
    cef_json_parser_options_t options,
    CefString& error_msg);

// Compact JSON with dictionary keys in sorted (UTF-8 byte) order. Strings are
// escaped so that the text is also safe inside an HTML script block: quote,
// backslash, control characters, '<', DEL, U+2028 and U+2029 become escapes;
// other non-ASCII text stays UTF-8. Doubles are written in their shortest
// round-trip form, integral ones with ".0". Empty on failure: a null or
// invalid node, a binary value (unless omitted), a non-finite double, or
// nesting deeper than 200.
CefString CefWriteJSON(CefRefPtr<CefValue> node,
                       cef_json_writer_options_t options);

// ---------------------------------------------------------------------------
// Base64 (standard alphabet)

// Padded with '='.
CefString CefBase64Encode(const void* data, size_t data_size);
// Null unless the text is Base64: only the standard alphabet, '=' padding
// only at the end (it may be left out), no whitespace. Empty text gives null,
// since it decodes to nothing. Bits left over after the last whole byte are
// ignored, as browsers' atob() does.
CefRefPtr<CefBinaryValue> CefBase64Decode(const CefString& data);

// ---------------------------------------------------------------------------
// URI escaping

// Escapes every byte of the UTF-8 text except ASCII letters, digits and
// -_.!~*'() as %XX (upper-case hex), which is what JavaScript's
// encodeURIComponent() gives. With |use_plus|, a space becomes '+'.
CefString CefURIEncode(const CefString& text, bool use_plus);

// Bits; combine them with '|'.
enum cef_uri_unescape_rule_t {
  // Nothing is decoded.
  UU_NONE = 0,
  // Escaped ASCII letters, digits and -._~!*'() are decoded, and so are
  // escaped bytes that together form valid UTF-8. Every rule below
  // includes this one.
  UU_NORMAL = 1 << 0,
  // %20 becomes a space.
  UU_SPACES = 1 << 1,
  // %2F and %5C become '/' and '\'.
  UU_PATH_SEPARATORS = 1 << 2,
  // Escapes of the remaining printable ASCII characters are decoded:
  // " # $ % & + , : ; < = > ? @ [ ] ^ ` { | }
  UU_URL_SPECIAL_CHARS_EXCEPT_PATH_SEPARATORS = 1 << 3,
  // A literal '+' becomes a space (form encoding); %2B is not affected.
  UU_REPLACE_PLUS_WITH_SPACE = 1 << 4,
};

// Decodes "%XX" escapes (two hex digits, either case) as |rules| allow.
// Escaped control characters (below 0x20, and 0x7F) are never decoded, nor
// escaped bytes of 0x80 and above that do not form valid UTF-8; those stay
// as they were, so the result is always valid text. Decoding is one pass:
// "%2541" gives "%41". |convert_to_utf8| is accepted for familiarity and
// changes nothing, since decoded bytes are always read as UTF-8.
CefString CefURIDecode(const CefString& text,
                       bool convert_to_utf8,
                       cef_uri_unescape_rule_t rules);

// ---------------------------------------------------------------------------
// URLs

struct CefURLParts {
  // The whole URL in normal form: scheme and host in lower case, a default
  // port left out, "/" for an empty path after a host.
  CefString href;
  CefString scheme;
  CefString username;
  CefString password;
  CefString host;
  // Empty when not given or the scheme's default.
  CefString port;
  // scheme://host[:port]/ for a URL with a host; empty otherwise.
  CefString origin;
  CefString path;
  // Without the leading '?'.
  CefString query;
  // Without the leading '#'.
  CefString fragment;
};

// Splits an absolute URL; escapes in the parts are kept as they are. False,
// leaving |parts| empty, for text that is not an absolute URL, that holds
// spaces or control characters inside, or whose scheme needs a host
// (http, https, ws, wss, ftp) and has none. Surrounding whitespace is
// ignored. Custom schemes ("tavri://open?x=1", "local://ppt/x") parse like
// any other.
bool CefParseURL(const CefString& url, CefURLParts& parts);

// Builds a URL from |parts|: from |href| when it is not empty, else from
// scheme, username, password, host, port, path, query and fragment. False
// when the result is not a URL that CefParseURL accepts; |url| is the
// normal form of the result.
bool CefCreateURL(const CefURLParts& parts, CefString& url);

#endif  // PLATFORM_INCLUDE_CEF_PARSER_H_
