/*
 * Finds a playing sink input of the wanted processes and records it, driven by callbacks on a
 * threaded PulseAudio main loop. state_ moves from kIdle through kConnecting, kSearching, kOpening
 * and kRecording to kDone; a stream lost while opening leads back to kSearching. Callbacks check
 * the state because replies can arrive after it has moved on. Fail, End and a stop request set
 * kDone, release the server objects and signal the loop, which wakes a waiting Stop.
 */
#include "src/audio/pulse_capture.h"

#include <pulse/rtclock.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "src/audio/sink_input_claims.h"

namespace platform {
namespace {

constexpr char kClientName[] = "Solvenda audio capture";
// Where the process id of a stream's client shows: the client's own word,
// and, under PipeWire, the server's view from the socket credentials (the
// only one that is right for a client in another pid namespace).
constexpr const char* kProcessIdKeys[] = {PA_PROP_APPLICATION_PROCESS_ID,
                                          "pipewire.sec.pid"};

// Returns 0 for a missing, empty, non-numeric or non-positive text, so 0 means no process id:
// "123" gives 123, "12a" gives 0.
int ParsePid(const char* text) {
  if (!text || !*text)
    return 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return *end == '\0' && value > 0 ? static_cast<int>(value) : 0;
}

void Forget(pa_operation* operation) {
  // The reply comes through the callback; the handle is not needed.
  PulseOperationPtr owned(operation);
}

}  // namespace

PulseCapture::PulseCapture(Options options, Delegate* delegate)
    : options_(std::move(options)), delegate_(delegate) {}

PulseCapture::~PulseCapture() {
  // Does nothing if Stop was called before, since loop_ is null then.
  Stop();
}

void PulseCapture::Start() {
  if (loop_)
    return;
  loop_.reset(pa_threaded_mainloop_new());
  if (!loop_)
    return;
  pa_threaded_mainloop_set_name(loop_.get(), "solvenda-audio");
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_.get());
  // Set-up runs on the audio thread, so that even an early failure reaches
  // the delegate there.
  api->defer_new(api, &PulseCapture::OnSetUp, this);
  if (pa_threaded_mainloop_start(loop_.get()) < 0)
    loop_.reset();
}

void PulseCapture::Stop() {
  if (!loop_)
    return;
  // The audio thread changes state_ with this lock held, so it is read under the lock here.
  pa_threaded_mainloop_lock(loop_.get());
  if (state_ != State::kDone) {
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_.get());
    // The capture is ended on the audio thread, so that OnCaptureEnded is called there too. The
    // wait below gives up the lock while it sleeps, which lets the loop run this event.
    api->defer_new(api, &PulseCapture::OnStopRequested, this);
    while (state_ != State::kDone)
      pa_threaded_mainloop_wait(loop_.get());
  }
  // Unlocked before the loop is stopped: that call joins the audio thread, which needs the lock to
  // finish.
  pa_threaded_mainloop_unlock(loop_.get());
  pa_threaded_mainloop_stop(loop_.get());
  // With the thread gone, no callback can still be using these objects. The loop goes last, as the
  // context was created on its API.
  retired_streams_.clear();
  context_.reset();
  loop_.reset();
}

void PulseCapture::SetUp() {
  // A stop request that ran first has set kDone, and then no connection is made.
  if (state_ != State::kIdle)
    return;
  state_ = State::kConnecting;
  if (!FormatSupported()) {
    Fail(kUnsupportedFormat);
    return;
  }
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_.get());
  PulsePropListPtr props(pa_proplist_new());
  pa_proplist_sets(props.get(), PA_PROP_APPLICATION_NAME, kClientName);
  context_.reset(pa_context_new_with_proplist(api, kClientName, props.get()));
  if (!context_) {
    Fail(kNoSoundServer);
    return;
  }
  pa_context_set_state_callback(context_.get(), &PulseCapture::OnContextState,
                                this);
  // Never spawn a server: a desktop without one has no audio to capture.
  if (pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN,
                         nullptr) < 0) {
    // Fail ignores a second call, so it does not matter if the state callback has already reported
    // this.
    Fail(kNoSoundServer);
  }
}

// Guards what OpenStream relies on: it casts these values to unsigned types and has channel maps
// for one or two channels only. The rate limits themselves pass: 8000 is accepted, 7999 is not.
bool PulseCapture::FormatSupported() const {
  return (options_.channels == 1 || options_.channels == 2) &&
         options_.sample_rate >= 8000 && options_.sample_rate <= 192000 &&
         options_.fragment_frames > 0;
}

void PulseCapture::OnContextReady() {
  if (state_ != State::kConnecting)
    return;
  // Selects the error text if the context fails later: kConnectionLost instead of kNoSoundServer.
  context_was_ready_ = true;
  state_ = State::kSearching;
  pa_context* context = context_.get();
  // Subscribing comes before asking for the list, so that a stream appearing in between is not
  // missed. Seeing a stream twice does no harm, because LookAt leaves kSearching once it has
  // claimed one.
  pa_context_set_subscribe_callback(context, &PulseCapture::OnSubscription,
                                    this);
  Forget(pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr,
                              nullptr));
  Forget(pa_context_get_sink_input_info_list(
      context, &PulseCapture::OnSinkInputInfo, this));
  // Milliseconds to microseconds: 5000 gives 5000000, and a negative wait counts as 0. The one
  // timer covers searching and opening together; ReturnToSearch does not restart it.
  const pa_usec_t wait_us =
      static_cast<pa_usec_t>(std::max(options_.stream_wait_ms, 0)) * 1000;
  // The timer takes a point in time on the pulse clock, not a duration, hence the added current
  // time.
  wait_timer_ = pa_context_rttime_new(context, pa_rtclock_now() + wait_us,
                                      &PulseCapture::OnWaitExpired, this);
}

void PulseCapture::LookAt(const pa_sink_input_info& info) {
  // A corked stream plays nothing yet (GStreamer also opens corked probe
  // streams that never play); it is looked at again once it changes.
  if (state_ != State::kSearching || info.corked || !Matches(info))
    return;
  // When another capture holds this stream, the search simply goes on with the others.
  if (!SinkInputClaims::Get().Claim(info.index))
    return;
  // From here on sink_input_ stands for the claim, which ReleaseStream gives back.
  sink_input_ = info.index;
  state_ = State::kOpening;
  // A sink input names only its sink; the monitor source to record from is in the sink's own info.
  Forget(pa_context_get_sink_info_by_index(context_.get(), info.sink,
                                           &PulseCapture::OnSinkInfo, this));
}

// One matching key is enough, since either may be absent. Without a process_ids function nothing
// matches, and the search goes on until the wait expires.
bool PulseCapture::Matches(const pa_sink_input_info& info) const {
  const std::vector<int> pids =
      options_.process_ids ? options_.process_ids() : std::vector<int>();
  for (const char* key : kProcessIdKeys) {
    const int pid = ParsePid(pa_proplist_gets(info.proplist, key));
    if (pid && std::find(pids.begin(), pids.end(), pid) != pids.end())
      return true;
  }
  return false;
}

void PulseCapture::OpenStream(const pa_sink_info& sink) {
  pa_sample_spec sample_spec;
  // Floats in native byte order, because ReadAvailable passes the server's buffer to the delegate
  // unconverted.
  sample_spec.format = PA_SAMPLE_FLOAT32NE;
  sample_spec.rate = static_cast<uint32_t>(options_.sample_rate);
  sample_spec.channels = static_cast<uint8_t>(options_.channels);
  pa_channel_map map;
  if (options_.channels == 1)
    pa_channel_map_init_mono(&map);
  else
    pa_channel_map_init_stereo(&map);
  stream_.reset(pa_stream_new(context_.get(), kClientName, &sample_spec, &map));
  if (!stream_) {
    Fail(pa_strerror(pa_context_errno(context_.get())));
    return;
  }
  // Only this sink input's part of the sink's mix.
  pa_stream_set_monitor_stream(stream_.get(), sink_input_);
  // Both callbacks are set before connecting, so that no state change or data goes unnoticed.
  pa_stream_set_state_callback(stream_.get(), &PulseCapture::OnStreamState,
                               this);
  pa_stream_set_read_callback(stream_.get(), &PulseCapture::OnStreamRead, this);
  pa_buffer_attr attr;
  // The value -1 leaves a field to the server's default; only fragsize is chosen here, and the
  // three fields between apply to playback streams.
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = static_cast<uint32_t>(-1);
  attr.prebuf = static_cast<uint32_t>(-1);
  attr.minreq = static_cast<uint32_t>(-1);
  // In bytes: 1024 frames of 2 channels with 4 bytes per float make 8192.
  attr.fragsize = static_cast<uint32_t>(std::max(options_.fragment_frames, 1) *
                                        options_.channels *
                                        static_cast<int>(sizeof(float)));
  // The server accepts a source's index, written in decimal, in place of its name.
  const std::string source = std::to_string(sink.monitor_source);
  // PA_STREAM_ADJUST_LATENCY lets the server fit the source's latency to fragsize.
  // PA_STREAM_DONT_MOVE keeps the recording on this monitor, the one that belongs to the sink of
  // the claimed stream.
  if (pa_stream_connect_record(
          stream_.get(), source.c_str(), &attr,
          static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY |
                                         PA_STREAM_DONT_MOVE)) < 0) {
    Fail(pa_strerror(pa_context_errno(context_.get())));
  }
}

void PulseCapture::ReturnToSearch() {
  ReleaseStream();
  state_ = State::kSearching;
  // Asked for anew, because OnSubscription ignores streams that appear or change during kOpening.
  Forget(pa_context_get_sink_input_info_list(
      context_.get(), &PulseCapture::OnSinkInputInfo, this));
}

void PulseCapture::ReadAvailable() {
  const size_t frame_bytes =
      static_cast<size_t>(options_.channels) * sizeof(float);
  // Nothing is read before kRecording, so no data reaches the delegate ahead of OnCaptureStarted.
  while (state_ == State::kRecording) {
    const void* data = nullptr;
    size_t bytes = 0;
    // Zero bytes mean an empty buffer with nothing to drop. A hole differs from that: its data is
    // null but its size is not zero.
    if (pa_stream_peek(stream_.get(), &data, &bytes) < 0 || bytes == 0)
      return;
    // Record fragments hold whole frames.
    const size_t frames = bytes / frame_bytes;
    if (data) {
      delegate_->OnCaptureData(static_cast<const float*>(data), frames);
    } else {
      // A hole in the recording: silence keeps the timing of what follows.
      silence_.assign(frames * static_cast<size_t>(options_.channels), 0.0f);
      delegate_->OnCaptureData(silence_.data(), frames);
    }
    // Dropped only after the delegate call, since data points into the stream's buffer until then.
    // Without the drop, the next peek would return the same fragment.
    pa_stream_drop(stream_.get());
  }
}

void PulseCapture::Fail(const std::string& message) {
  if (state_ == State::kDone)
    return;
  // Done first: disconnecting calls back into this object.
  state_ = State::kDone;
  // Released before the delegate hears of it, so the claim on the sink input is free by then.
  Release();
  delegate_->OnCaptureError(message);
  // Wakes a Stop that waits for kDone. It gets the lock only after this callback has returned, so
  // the delegate call is over by then.
  pa_threaded_mainloop_signal(loop_.get(), 0);
}

// Called only while recording, so OnCaptureEnded is always preceded by OnCaptureStarted.
void PulseCapture::End() {
  if (state_ == State::kDone)
    return;
  state_ = State::kDone;
  Release();
  delegate_->OnCaptureEnded();
  pa_threaded_mainloop_signal(loop_.get(), 0);
}

void PulseCapture::ReleaseStream() {
  if (stream_) {
    // Cleared first, because disconnecting changes the stream's state and would otherwise call
    // OnStreamState.
    pa_stream_set_state_callback(stream_.get(), nullptr, nullptr);
    pa_stream_set_read_callback(stream_.get(), nullptr, nullptr);
    pa_stream_disconnect(stream_.get());
    // Kept until the loop stops: this may run inside the stream's own
    // callback.
    retired_streams_.push_back(std::move(stream_));
  }
  // Checked apart from stream_, because a claim exists from LookAt on, before any stream is
  // opened.
  if (sink_input_ != PA_INVALID_INDEX) {
    SinkInputClaims::Get().Release(sink_input_);
    sink_input_ = PA_INVALID_INDEX;
  }
}

void PulseCapture::Release() {
  // Null before the search begins, and again once the timer has fired or recording has started.
  if (wait_timer_) {
    pa_threaded_mainloop_get_api(loop_.get())->time_free(wait_timer_);
    wait_timer_ = nullptr;
  }
  ReleaseStream();
  // Null when set-up failed before a context was made.
  if (context_) {
    pa_context_set_state_callback(context_.get(), nullptr, nullptr);
    pa_context_set_subscribe_callback(context_.get(), nullptr, nullptr);
    // Unreferenced once the loop stopped, for the same reason.
    pa_context_disconnect(context_.get());
  }
}

// static
void PulseCapture::OnSetUp(pa_mainloop_api* api,
                           pa_defer_event* event,
                           void* self) {
  // A defer event fires on every pass of the loop until it is freed; freeing it here makes this a
  // single call.
  api->defer_free(event);
  static_cast<PulseCapture*>(self)->SetUp();
}

// static
void PulseCapture::OnStopRequested(pa_mainloop_api* api,
                                   pa_defer_event* event,
                                   void* self) {
  api->defer_free(event);
  PulseCapture* capture = static_cast<PulseCapture*>(self);
  if (capture->state_ == State::kRecording) {
    capture->End();
    return;
  }
  // Nothing was announced yet, so nothing is ended either.
  capture->state_ = State::kDone;
  capture->Release();
  pa_threaded_mainloop_signal(capture->loop_.get(), 0);
}

// static
void PulseCapture::OnContextState(pa_context* context, void* self) {
  PulseCapture* capture = static_cast<PulseCapture*>(self);
  switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
      capture->OnContextReady();
      return;
    // Release clears this callback before it disconnects, so neither state comes from the
    // capture's own shutdown.
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
      capture->Fail(capture->context_was_ready_ ? kConnectionLost
                                                : kNoSoundServer);
      return;
    default:
      return;
  }
}

// static
void PulseCapture::OnSubscription(pa_context* context,
                                  pa_subscription_event_type_t type,
                                  uint32_t index,
                                  void* self) {
  PulseCapture* capture = static_cast<PulseCapture*>(self);
  const int facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
  const int kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
  if (facility != PA_SUBSCRIPTION_EVENT_SINK_INPUT)
    return;
  if (kind == PA_SUBSCRIPTION_EVENT_REMOVE && index == capture->sink_input_) {
    // Losing the stream ends a capture that has started; one that is still opening looks for
    // another stream.
    if (capture->state_ == State::kRecording)
      capture->End();
    else if (capture->state_ == State::kOpening)
      capture->ReturnToSearch();
    return;
  }
  // Changes are followed as well as new streams, since a change may be the uncorking that LookAt
  // waits for.
  if (capture->state_ == State::kSearching &&
      kind != PA_SUBSCRIPTION_EVENT_REMOVE) {
    Forget(pa_context_get_sink_input_info(
        context, index, &PulseCapture::OnSinkInputInfo, self));
  }
}

// static
void PulseCapture::OnSinkInputInfo(pa_context*,
                                   const pa_sink_input_info* info,
                                   int eol,
                                   void* self) {
  // A non-zero eol marks the end of the list or an error and carries no entry. A stream that
  // vanished before the reply is thus passed over.
  if (info && eol == 0)
    static_cast<PulseCapture*>(self)->LookAt(*info);
}

// static
void PulseCapture::OnSinkInfo(pa_context*,
                              const pa_sink_info* info,
                              int eol,
                              void* self) {
  PulseCapture* capture = static_cast<PulseCapture*>(self);
  // The end marker that follows the sink's info stops here, because OpenStream has set stream_ by
  // then.
  if (capture->state_ != State::kOpening || capture->stream_)
    return;
  if (info && eol == 0) {
    capture->OpenStream(*info);
    return;
  }
  // The sink went away between the two questions.
  if (eol < 0)
    capture->ReturnToSearch();
}

// static
void PulseCapture::OnStreamState(pa_stream* stream, void* self) {
  PulseCapture* capture = static_cast<PulseCapture*>(self);
  switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
      if (capture->state_ != State::kOpening)
        return;
      capture->state_ = State::kRecording;
      // The stream came in time. The pointer is cleared as well, so that Release does not free the
      // timer again.
      if (capture->wait_timer_) {
        pa_threaded_mainloop_get_api(capture->loop_.get())
            ->time_free(capture->wait_timer_);
        capture->wait_timer_ = nullptr;
      }
      capture->delegate_->OnCaptureStarted();
      return;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
      // The server ends a monitor stream when the stream it follows goes.
      if (capture->state_ == State::kRecording)
        capture->End();
      else if (capture->state_ == State::kOpening)
        capture->ReturnToSearch();
      return;
    default:
      return;
  }
}

// static
void PulseCapture::OnStreamRead(pa_stream*, size_t, void* self) {
  static_cast<PulseCapture*>(self)->ReadAvailable();
}

// static
void PulseCapture::OnWaitExpired(pa_mainloop_api* api,
                                 pa_time_event* event,
                                 const struct timeval*,
                                 void* self) {
  PulseCapture* capture = static_cast<PulseCapture*>(self);
  api->time_free(event);
  // Cleared before Fail, whose Release would otherwise free the event a second time.
  capture->wait_timer_ = nullptr;
  if (capture->state_ == State::kSearching ||
      capture->state_ == State::kOpening) {
    // Also ends a capture whose stream was found but did not become ready in time; Fail gives its
    // claim back.
    capture->Fail(kStreamNotFound);
  }
}

}  // namespace platform
