// Messages between the browser process and the web process.
//
// Threading: a message is built on one thread and handed over whole; the
// receiver owns it afterwards.
#ifndef PLATFORM_INCLUDE_CEF_PROCESS_MESSAGE_H_
#define PLATFORM_INCLUDE_CEF_PROCESS_MESSAGE_H_

#include <cstddef>

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"
#include "include/cef_values.h"

enum cef_process_id_t {
  PID_BROWSER,
  PID_RENDERER,
};
using CefProcessId = cef_process_id_t;

class CefSharedMemoryRegion : public virtual CefBaseRefCounted {
 public:
  virtual bool IsValid() = 0;
  virtual size_t Size() = 0;
  virtual const void* Memory() = 0;
};

class CefProcessMessage : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefProcessMessage> Create(const CefString& name);

  virtual bool IsValid() = 0;
  virtual bool IsReadOnly() = 0;
  virtual CefRefPtr<CefProcessMessage> Copy() = 0;
  virtual CefString GetName() = 0;
  // The arguments; null for a message made from shared memory.
  virtual CefRefPtr<CefListValue> GetArgumentList() = 0;
  // The bytes of a message made by CefSharedProcessMessageBuilder; null
  // otherwise.
  virtual CefRefPtr<CefSharedMemoryRegion> GetSharedMemoryRegion() = 0;
};

// Builds a message whose payload is one block of bytes, written in place.
class CefSharedProcessMessageBuilder : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefSharedProcessMessageBuilder> Create(const CefString& name,
                                                          size_t byte_size);

  virtual bool IsValid() = 0;
  virtual size_t Size() = 0;
  // Writable memory of Size() bytes; null after Build().
  virtual void* Memory() = 0;
  // The message; the builder is spent afterwards.
  virtual CefRefPtr<CefProcessMessage> Build() = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_PROCESS_MESSAGE_H_
