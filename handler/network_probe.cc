/*
 * Runs one host check, which blocks, on a detached thread and carries its answer to the UI thread,
 * moving |done| along both times so that it runs there.
 */
#include "handler/network_probe.h"

#include <pthread.h>

#include <thread>
#include <utility>

#include "include/base/cef_bind.h"
#include "include/cef_task.h"
#include "transfer/tavri_curl.h"

namespace client {

// static
void NetworkProbe::Start(const std::string& host,
                         base::OnceCallback<void(bool reachable)> done) {
  std::thread([host, done = std::move(done)]() mutable {
    pthread_setname_np(pthread_self(), "NetworkProbe");
    CefRefPtr<tavri::TavriCurl> probe(new tavri::TavriCurl(host));
    const bool reachable = probe->ResolveHost();
    // Lets go of the probe on this thread, before the answer can reach |done|.
    probe = nullptr;
    CefPostTask(
        TID_UI,
        base::BindOnce([](base::OnceCallback<void(bool)> done,
                          bool reachable) { std::move(done).Run(reachable); },
                       std::move(done), reachable));
  }).detach();
}

}  // namespace client
