#include "helpers/device_probe/device_probe.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "helpers/device_probe/checked_device.h"
#include "helpers/device_probe/device_check.h"

namespace device_probe {

struct DeviceProbe::State {
  State(CheckResultCallback callback, void* context, std::string device_folder)
      : callback(callback),
        context(context),
        device_folder(std::move(device_folder)) {}

  bool OnProbeThread() const {
    return std::this_thread::get_id() == thread_id.load();
  }

  const CheckResultCallback callback;
  void* const context;
  const std::string device_folder;

  std::mutex lock;
  std::condition_variable wake;
  std::deque<CheckType> waiting;  // under |lock|
  std::atomic<bool> stopping{false};
  // Moves on at every cancel; a check reports only if it did not move
  // since the check was taken up.
  std::atomic<uint64_t> cancels{0};
  // Held while the callback runs, so that a cancel on another thread waits
  // for a report in progress. Taken before |lock|.
  std::mutex report_lock;
  std::atomic<std::thread::id> thread_id;
};

DeviceProbe::DeviceProbe(CheckResultCallback callback,
                         void* context,
                         std::string device_folder)
    : state_(std::make_shared<State>(callback,
                                     context,
                                     std::move(device_folder))) {
  thread_ = std::thread(&DeviceProbe::Run, state_);
  state_->thread_id.store(thread_.get_id());
}

DeviceProbe::~DeviceProbe() {
  state_->stopping.store(true);
  CancelCheck();
  state_->wake.notify_all();
  // Freed from the callback: the thread ends by itself once it returns.
  if (state_->OnProbeThread())
    thread_.detach();
  else
    thread_.join();
}

void DeviceProbe::StartMicCheck() {
  Start(kCheckMicrophone);
}

void DeviceProbe::StartSpeakerCheck() {
  Start(kCheckSpeaker);
}

void DeviceProbe::StartCameraCheck() {
  Start(kCheckCamera);
}

void DeviceProbe::CancelCheck() {
  State& state = *state_;
  std::unique_lock<std::mutex> report(state.report_lock, std::defer_lock);
  // A cancel from the callback itself: the report is already under way.
  if (!state.OnProbeThread())
    report.lock();
  std::lock_guard<std::mutex> guard(state.lock);
  state.waiting.clear();
  state.cancels.fetch_add(1);
}

void DeviceProbe::Start(CheckType type) {
  State& state = *state_;
  {
    std::lock_guard<std::mutex> guard(state.lock);
    if (std::find(state.waiting.begin(), state.waiting.end(), type) !=
        state.waiting.end()) {
      return;
    }
    state.waiting.push_back(type);
  }
  state.wake.notify_one();
}

// static
void DeviceProbe::Run(std::shared_ptr<State> state) {
  pthread_setname_np(pthread_self(), "DeviceProbe");
  for (;;) {
    CheckType type = kCheckMicrophone;
    uint64_t cancels_at_start = 0;
    {
      std::unique_lock<std::mutex> guard(state->lock);
      state->wake.wait(guard, [&] {
        return state->stopping.load() || !state->waiting.empty();
      });
      if (state->stopping.load())
        return;
      type = state->waiting.front();
      state->waiting.pop_front();
      cancels_at_start = state->cancels.load();
    }
    const std::vector<DevNameResult> records = ToRecords(RunDeviceCheck(
        type, state->cancels, cancels_at_start, state->device_folder));
    std::lock_guard<std::mutex> report(state->report_lock);
    if (state->stopping.load() || state->cancels.load() != cancels_at_start)
      continue;
    state->callback(state->context, type,
                    records.empty() ? nullptr : records.data(),
                    static_cast<int>(records.size()));
  }
}

}  // namespace device_probe
