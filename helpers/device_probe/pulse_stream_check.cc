/*
 * Opens one PulseAudio stream per device, lets all of them run through a single wait, and turns
 * what each stream did into a status. Run calls Open for each device and then hands control to the
 * session; meanwhile OnState and OnRead set flags in the stream's Probe. AllDecided can end the
 * wait early, and StatusOf reads the flags afterwards. The session is held by reference, so it
 * must outlive this object.
 */
#include "helpers/device_probe/pulse_stream_check.h"

#include "helpers/device_probe/signal_level.h"

namespace device_probe {
namespace {

constexpr pa_usec_t kFragmentUsec = 20 * PA_USEC_PER_MSEC;

// The device's own rate and channels, so that nothing is resampled, as
// 32-bit floats.
pa_sample_spec StreamSpec(const pa_sample_spec& device) {
  pa_sample_spec sample_spec = device;
  sample_spec.format = PA_SAMPLE_FLOAT32LE;
  // Zero channels, for example, would make the stream's creation fail. With mono at 48000 Hz the
  // device can still be tried, and the server converts.
  if (!pa_sample_spec_valid(&sample_spec)) {
    sample_spec.rate = 48000;
    sample_spec.channels = 1;
  }
  return sample_spec;
}

}  // namespace

// Its address is the user data of the stream's callbacks, so it must not move: probes_ holds
// pointers, and growing the vector leaves each Probe in place.
struct PulseStreamCheck::Probe {
  PulseStreamCheck* owner = nullptr;
  pa_stream* stream = nullptr;
  bool ready = false;
  bool failed = false;
  bool got_frames = false;
  bool works = false;

  // Being ready or having frames settles nothing yet, since a quiet microphone may still deliver a
  // sound before the time runs out.
  bool decided() const { return failed || works; }
};

PulseStreamCheck::PulseStreamCheck(PulseSession& session, Direction direction)
    : session_(session), direction_(direction) {}

PulseStreamCheck::~PulseStreamCheck() {
  for (const std::unique_ptr<Probe>& probe : probes_) {
    if (!probe->stream)
      continue;
    // Disconnecting changes the stream's state, so the callbacks are removed first; none can then
    // arrive with a pointer to a freed Probe.
    pa_stream_set_state_callback(probe->stream, nullptr, nullptr);
    pa_stream_set_read_callback(probe->stream, nullptr, nullptr);
    pa_stream_disconnect(probe->stream);
    pa_stream_unref(probe->stream);
  }
}

std::vector<CheckedDevice> PulseStreamCheck::Run(
    const std::vector<PulseDevice>& devices,
    int limit_ms,
    const CheckStop& stop) {
  for (const PulseDevice& device : devices)
    Open(device);
  session_.RunUntil([this] { return AllDecided(); }, stop.Within(limit_ms));
  std::vector<CheckedDevice> results;
  // Open adds exactly one probe per device, even when it fails, so the indexes match. This needs
  // probes_ empty at the start: one object serves one Run.
  for (size_t i = 0; i < devices.size(); ++i)
    results.push_back({devices[i].description, StatusOf(*probes_[i])});
  return results;
}

void PulseStreamCheck::Open(const PulseDevice& device) {
  probes_.push_back(std::make_unique<Probe>());
  Probe& probe = *probes_.back();
  probe.owner = this;
  const pa_sample_spec sample_spec = StreamSpec(device.sample_spec);
  const bool record = direction_ == Direction::kRecord;
  probe.stream = pa_stream_new(session_.context(),
                               record ? "Microphone check" : "Speaker check",
                               &sample_spec, nullptr);
  if (!probe.stream) {
    probe.failed = true;
    return;
  }
  pa_stream_set_state_callback(probe.stream, &OnState, &probe);
  pa_buffer_attr attr;
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = static_cast<uint32_t>(-1);
  attr.prebuf = static_cast<uint32_t>(-1);
  attr.minreq = static_cast<uint32_t>(-1);
  // At 48000 Hz mono, 20 ms are 960 floats, or 3840 bytes. The fields set to -1 leave the choice
  // to the server.
  attr.fragsize =
      static_cast<uint32_t>(pa_usec_to_bytes(kFragmentUsec, &sample_spec));
  // The device asked for, not the one the server would move the stream to.
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_DONT_MOVE |
                                                    PA_STREAM_ADJUST_LATENCY);
  int connected = -1;
  if (record) {
    pa_stream_set_read_callback(probe.stream, &OnRead, &probe);
    connected = pa_stream_connect_record(probe.stream, device.name.c_str(),
                                         &attr, flags);
  } else {
    // Not corked, so that a suspended sink opens its device for it; nothing
    // is written, so nothing is heard.
    connected = pa_stream_connect_playback(probe.stream, device.name.c_str(),
                                           nullptr, flags, nullptr, nullptr);
  }
  if (connected < 0)
    probe.failed = true;
}

bool PulseStreamCheck::AllDecided() const {
  for (const std::unique_ptr<Probe>& probe : probes_) {
    if (!probe->decided())
      return false;
  }
  return true;
}

int32_t PulseStreamCheck::StatusOf(const Probe& probe) const {
  if (probe.works)
    return kDeviceWorks;
  // A stream still not ready when the time ran out counts as not opened, like one that failed.
  if (probe.failed || !probe.ready)
    return kDeviceOpenFailed;
  if (direction_ == Direction::kRecord && probe.got_frames)
    return kDeviceSilent;
  return kDeviceNoFrames;
}

// static
void PulseStreamCheck::OnState(pa_stream* stream, void* data) {
  auto* probe = static_cast<Probe*>(data);
  switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
      probe->ready = true;
      // A speaker's stream is ready once the server opened the device.
      if (probe->owner->direction_ == Direction::kPlayback)
        probe->works = true;
      break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
      // A failure after the device has proved itself does not take the verdict back.
      probe->failed = !probe->works;
      break;
    default:
      break;
  }
}

// static
void PulseStreamCheck::OnRead(pa_stream* stream, size_t, void* data) {
  auto* probe = static_cast<Probe*>(data);
  while (pa_stream_readable_size(stream) > 0) {
    const void* samples = nullptr;
    size_t bytes = 0;
    if (pa_stream_peek(stream, &samples, &bytes) < 0) {
      probe->failed = !probe->works;
      return;
    }
    if (bytes == 0)
      return;
    // Null samples with a size are a hole in the stream: no frames.
    if (samples) {
      probe->got_frames = true;
      if (HasSound(static_cast<const float*>(samples), bytes / sizeof(float)))
        probe->works = true;
    }
    // Holes are dropped too; otherwise the next peek would return the same fragment and the loop
    // would not end.
    pa_stream_drop(stream);
  }
}

}  // namespace device_probe
