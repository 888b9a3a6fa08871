/*
 * Lists the sound cards' PCM devices for one direction and gives each a status. A device is found
 * through its card's control handle, opened without blocking, and then either listened to or just
 * prepared for playing. Handles are owned by smart pointers, so early returns close them too. Time
 * limits come from the caller's |stop|, which the listening loop asks again on each round.
 */
#include "helpers/device_probe/alsa_check.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <memory>
#include <string>

#include "helpers/device_probe/device_probe_interface.h"
#include "helpers/device_probe/signal_level.h"

namespace device_probe {
namespace {

constexpr unsigned kRate = 48000;
// 100000 microseconds are 100 ms of buffering, asked of ALSA when a device is opened.
constexpr unsigned kLatencyUsec = 100000;
// A card has few devices; more than this many is a broken driver.
constexpr int kMaxDevicesPerCard = 32;

struct AlsaDevice {
  std::string address;  // "plughw:<card>,<device>"
  std::string name;
};

struct CtlCloser {
  void operator()(snd_ctl_t* ctl) const { snd_ctl_close(ctl); }
};
struct PcmCloser {
  void operator()(snd_pcm_t* pcm) const {
    // Dropping stops the stream at once and discards pending frames, so closing has nothing left
    // to play out.
    snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
  }
};
using CtlHandle = std::unique_ptr<snd_ctl_t, CtlCloser>;
using PcmHandle = std::unique_ptr<snd_pcm_t, PcmCloser>;

snd_pcm_stream_t StreamOf(AlsaDirection direction) {
  return direction == AlsaDirection::kCapture ? SND_PCM_STREAM_CAPTURE
                                              : SND_PCM_STREAM_PLAYBACK;
}

// The PCM devices of |card| that have the |stream| direction.
void ListCard(int card,
              snd_pcm_stream_t stream,
              std::vector<AlsaDevice>& devices) {
  snd_ctl_t* raw_ctl = nullptr;
  const std::string hw = "hw:" + std::to_string(card);
  // A card that cannot be opened adds no devices, and the listing goes on with the next card.
  if (snd_ctl_open(&raw_ctl, hw.c_str(), SND_CTL_NONBLOCK) < 0)
    return;
  CtlHandle ctl(raw_ctl);
  snd_ctl_card_info_t* card_info = nullptr;
  snd_ctl_card_info_alloca(&card_info);
  const std::string card_name = snd_ctl_card_info(ctl.get(), card_info) == 0
                                    ? snd_ctl_card_info_get_name(card_info)
                                    : hw;
  snd_pcm_info_t* pcm_info = nullptr;
  // Allocated once before the loop, since alloca memory is given back only when the function
  // returns.
  snd_pcm_info_alloca(&pcm_info);
  // -1 asks ALSA for the first device; it writes -1 again after the last one, which ends the loop.
  int device = -1;
  for (int i = 0; i < kMaxDevicesPerCard; ++i) {
    if (snd_ctl_pcm_next_device(ctl.get(), &device) < 0 || device < 0)
      return;
    snd_pcm_info_set_device(pcm_info, static_cast<unsigned>(device));
    snd_pcm_info_set_subdevice(pcm_info, 0);
    snd_pcm_info_set_stream(pcm_info, stream);
    // Fails for a device without the wanted direction, such as a playback-only one when
    // microphones are listed; that device is skipped.
    if (snd_ctl_pcm_info(ctl.get(), pcm_info) < 0)
      continue;
    devices.push_back(
        {"plughw:" + std::to_string(card) + "," + std::to_string(device),
         card_name + ": " + snd_pcm_info_get_name(pcm_info)});
  }
}

std::vector<AlsaDevice> ListDevices(snd_pcm_stream_t stream) {
  std::vector<AlsaDevice> devices;
  int card = -1;
  while (snd_card_next(&card) == 0 && card >= 0)
    ListCard(card, stream, devices);
  return devices;
}

// Null when the device cannot be opened with a format the check reads.
PcmHandle Open(const AlsaDevice& device, snd_pcm_stream_t stream) {
  snd_pcm_t* raw = nullptr;
  // Non-blocking: a busy device answers at once instead of waiting.
  if (snd_pcm_open(&raw, device.address.c_str(), stream, SND_PCM_NONBLOCK) < 0)
    return nullptr;
  PcmHandle pcm(raw);
  // Asks for one channel of 16-bit samples at 48000 Hz; the 1 after the rate allows resampling. On
  // failure |pcm| closes the device on return.
  if (snd_pcm_set_params(pcm.get(), SND_PCM_FORMAT_S16_LE,
                         SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                         kLatencyUsec) < 0) {
    return nullptr;
  }
  return pcm;
}

// Reads until a sound is heard or the time is up. Frames without sound give kDeviceSilent and no
// frames at all kDeviceNoFrames, so a muted microphone can be told from one that delivers nothing.
int32_t Listen(snd_pcm_t* pcm, const CheckStop& stop) {
  if (snd_pcm_start(pcm) < 0)
    return kDeviceOpenFailed;
  // 48000 / 50 is 960 samples, 20 ms of mono sound per read.
  int16_t samples[kRate / 50];
  bool got_frames = false;
  while (!stop.Due()) {
    const snd_pcm_sframes_t read =
        snd_pcm_readi(pcm, samples, sizeof(samples) / sizeof(samples[0]));
    if (read == -EAGAIN) {
      // Waits for one slice at most, so that |stop| is looked at again even when no frames come.
      snd_pcm_wait(pcm, stop.SliceMs());
      continue;
    }
    if (read < 0) {
      // Recovers from an overrun or a suspended device; other errors come back negative and end
      // the check.
      if (snd_pcm_recover(pcm, static_cast<int>(read), 1) < 0)
        return kDeviceOpenFailed;
      continue;
    }
    got_frames = got_frames || read > 0;
    if (HasSound(samples, static_cast<size_t>(read)))
      return kDeviceWorks;
  }
  return got_frames ? kDeviceSilent : kDeviceNoFrames;
}

}  // namespace

std::vector<CheckedDevice> CheckAlsaDevices(AlsaDirection direction,
                                            const CheckStop& stop) {
  const snd_pcm_stream_t stream = StreamOf(direction);
  std::vector<CheckedDevice> results;
  for (const AlsaDevice& device : ListDevices(stream)) {
    // Devices left when the check's time is up were not judged.
    CheckedDevice result{device.name, kDeviceNoFrames};
    // |pcm| lives only in this block, so one device is closed before the next is opened.
    if (!stop.Due()) {
      // Opening does not block (see Open), so only listening needs a limit.
      PcmHandle pcm = Open(device, stream);
      // Assumes failure first: a null |pcm| or a failed prepare leaves this status standing.
      result.status = kDeviceOpenFailed;
      if (pcm && direction == AlsaDirection::kCapture)
        result.status = Listen(pcm.get(), stop.Within(kMicrophoneWindowMs));
      else if (pcm && snd_pcm_prepare(pcm.get()) == 0)
        result.status = kDeviceWorks;
    }
    results.push_back(std::move(result));
  }
  return results;
}

}  // namespace device_probe
