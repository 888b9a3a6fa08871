// The device-probe library (libdevice_probe.so, in the installed tree's
// Frameworks folder): checks whether the microphones, speakers and cameras
// of the machine work, and reports each check's devices to a callback.
//
//   microphones  PulseAudio sources that are not monitors of a sink (ALSA
//                capture devices when no sound server runs); one works when
//                it opens and delivers frames that are not silent within
//                kMicrophoneWindowMs
//   speakers     PulseAudio sinks (ALSA playback devices without a server);
//                one works when it opens for playback within
//                kSpeakerLimitMs (nothing is played)
//   cameras      V4L2 video capture nodes (/dev/video*); one works when it
//                opens and delivers a frame within kCameraLimitMs
//
// Every step has a time limit, so a check ends (and reports) within
// kCheckLimitMs of its start whatever the devices do.
//
// Threading: every operation may be called from any thread. Checks run one
// at a time, in the order they were started, on the probe's own thread,
// which also calls the callback. A check started while one of the same kind
// waits to run is merged with it. CancelCheck stops the running check and
// drops the waiting ones: none of them reports, not even one that was about
// to (CancelCheck waits for a callback that is running on another thread).
// The callback must not free the probe.
#ifndef HELPERS_DEVICE_PROBE_DEVICE_PROBE_INTERFACE_H_
#define HELPERS_DEVICE_PROBE_DEVICE_PROBE_INTERFACE_H_

#include <cstdint>

#define DEVICE_PROBE_EXPORT __attribute__((visibility("default")))

namespace device_probe {

enum CheckType : int32_t {
  kCheckMicrophone = 0,
  kCheckSpeaker = 1,
  kCheckCamera = 2,
};

// A device's state in a result; 0 means it works.
enum DeviceStatus : int32_t {
  kDeviceWorks = 0,
  // It could not be opened (gone, busy, refused), or not within the limit.
  kDeviceOpenFailed = 1,
  // A microphone that delivered only silence.
  kDeviceSilent = 2,
  // It opened but delivered (or played) no frame within the limit.
  kDeviceNoFrames = 3,
};

inline constexpr int kDeviceNameSize = 512;

// One device of a result: its name as the system shows it to users (UTF-8,
// NUL-terminated, cut at a character boundary when longer), then its state.
struct DevNameResult {
  char name[kDeviceNameSize];
  int32_t status;
};
static_assert(sizeof(DevNameResult) == 516, "a record is 516 bytes");

// |results| holds |count| records, valid during the call only; count 0 when
// the machine has no device of |type|.
using CheckResultCallback = void (*)(void* context,
                                     CheckType type,
                                     const DevNameResult* results,
                                     int count);

// Time limits of the checks.
inline constexpr int kConnectLimitMs = 2000;      // reaching the sound server
inline constexpr int kListLimitMs = 2000;         // listing its devices
inline constexpr int kMicrophoneWindowMs = 2000;  // for a sound that is heard
inline constexpr int kSpeakerLimitMs = 2000;      // opening a speaker
inline constexpr int kCameraLimitMs = 3000;       // for a camera's first frame
inline constexpr int kCheckLimitMs = 8000;        // for a whole check

// Callers reach the operations through the table of virtual functions, so
// their order is part of the interface: the destructor's two entries come
// first, then the four operations as declared here.
class DEVICE_PROBE_EXPORT DeviceProbeInterface {
 protected:
  // Only FreeDeviceProbe frees a probe.
  virtual ~DeviceProbeInterface() = default;

 public:
  // A probe that reports to |callback| with |context|; null for a null
  // callback.
  static DeviceProbeInterface* CreateDeviceProbe(CheckResultCallback callback,
                                                 void* context);
  // Cancels its checks, waits for its thread (which a check's limits keep
  // short), frees it and clears |probe|. Null is ignored.
  static void FreeDeviceProbe(DeviceProbeInterface*& probe);

  DeviceProbeInterface(const DeviceProbeInterface&) = delete;
  DeviceProbeInterface& operator=(const DeviceProbeInterface&) = delete;

  virtual void StartMicCheck() = 0;
  virtual void StartSpeakerCheck() = 0;
  virtual void StartCameraCheck() = 0;
  virtual void CancelCheck() = 0;

 protected:
  DeviceProbeInterface() = default;
};

}  // namespace device_probe

#endif  // HELPERS_DEVICE_PROBE_DEVICE_PROBE_INTERFACE_H_
