// The device probe against a private sound server: microphones (sources
// that are not monitors; here remapped monitors of null sinks, one of them
// hearing a tone the server plays) and speakers (sinks) are reported with
// their state; a machine without a server and without sound cards, or
// without cameras, has no device; a cancelled or freed probe reports
// nothing of the checks it had.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "helpers/device_probe/device_probe.h"
#include "helpers/device_probe/device_probe_interface.h"
#include "tests/support/sound_address.h"
#include "tests/support/sound_server.h"
#include "tests/support/temp_home.h"
#include "tests/support/tone_player.h"

namespace {

using device_probe::CheckType;
using device_probe::DeviceProbeInterface;
using device_probe::DevNameResult;
using test_support::SoundServer;

[[maybe_unused]] testing::Environment* const kSoundAddress =
    testing::AddGlobalTestEnvironment(new test_support::SoundAddress());

using Devices = std::vector<std::pair<std::string, int32_t>>;

struct Report {
  CheckType type;
  Devices devices;
};

// Collects the probe's reports, from the probe's thread.
class Reports {
 public:
  static void Callback(void* context,
                       CheckType type,
                       const DevNameResult* results,
                       int count) {
    auto* self = static_cast<Reports*>(context);
    Report report{type, {}};
    for (int i = 0; i < count; ++i)
      report.devices.emplace_back(results[i].name, results[i].status);
    std::lock_guard<std::mutex> guard(self->lock_);
    self->reports_.push_back(std::move(report));
    self->changed_.notify_all();
  }

  // Waits for |count| reports; the limit only guards against a hang.
  bool WaitFor(size_t count) {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::seconds(60),
                             [&] { return reports_.size() >= count; });
  }

  std::vector<Report> all() {
    std::lock_guard<std::mutex> guard(lock_);
    return reports_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Report> reports_;
};

// A microphone fed by the monitor of |sink|, named |name| for users.
std::string Microphone(const std::string& name, const std::string& sink) {
  return "module-remap-source source_name=" + name + " master=" + sink +
         ".monitor source_properties=device.description=" + name;
}

std::string Sink(const std::string& name) {
  return "module-null-sink sink_name=" + name +
         " rate=48000 channels=2 sink_properties=device.description=" + name;
}

// What is played into a sink during a case: a tone, or silence.
struct Playing {
  std::string sink;
  double amplitude;
};

struct Checks {
  Devices microphones;
  Devices speakers;
};

Checks RunChecks(DeviceProbeInterface* probe, Reports& reports) {
  probe->StartMicCheck();
  probe->StartSpeakerCheck();
  EXPECT_TRUE(reports.WaitFor(2));
  const std::vector<Report> all = reports.all();
  Checks checks;
  if (all.size() != 2)
    return checks;
  // Checks report in the order they were started.
  EXPECT_EQ(all[0].type, device_probe::kCheckMicrophone);
  EXPECT_EQ(all[1].type, device_probe::kCheckSpeaker);
  checks.microphones = all[0].devices;
  checks.speakers = all[1].devices;
  return checks;
}

TEST(DeviceProbeTest, SoundDevicesOfTheServerWithTheirState) {
  ASSERT_TRUE(SoundServer::Installed())
      << "pulseaudio is missing (scripts/install_deps.sh installs it)";
  struct Case {
    const char* name;
    std::vector<std::string> modules;
    std::vector<Playing> playing;
    Devices microphones;
    Devices speakers;
  };
  const Case cases[] = {
      {"a sink alone: its monitor is no microphone",
       {Sink("Speakers")},
       {},
       {},
       {{"Speakers", device_probe::kDeviceWorks}}},
      {"a microphone hearing a tone",
       {Sink("Speakers"), Microphone("Mic", "Speakers")},
       {{"Speakers", 0.5}},
       {{"Mic", device_probe::kDeviceWorks}},
       {{"Speakers", device_probe::kDeviceWorks}}},
      {"a microphone hearing silence",
       {Sink("Speakers"), Microphone("Mic", "Speakers")},
       {{"Speakers", 0.0}},
       {{"Mic", device_probe::kDeviceSilent}},
       {{"Speakers", device_probe::kDeviceWorks}}},
      {"two of each, one microphone hearing a tone",
       {Sink("Loud"), Sink("Quiet"), Microphone("Hears", "Loud"),
        Microphone("Deaf", "Quiet")},
       {{"Loud", 0.5}, {"Quiet", 0.0}},
       {{"Hears", device_probe::kDeviceWorks},
        {"Deaf", device_probe::kDeviceSilent}},
       {{"Loud", device_probe::kDeviceWorks},
        {"Quiet", device_probe::kDeviceWorks}}},
      {"a server without devices", {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string socket = test_support::SoundAddress::SocketPath();
    SoundServer sound(socket, c.modules);
    ASSERT_TRUE(sound.Start()) << sound.log();
    std::vector<std::unique_ptr<test_support::TonePlayer>> players;
    for (const Playing& playing : c.playing) {
      players.push_back(std::make_unique<test_support::TonePlayer>());
      ASSERT_TRUE(
          players.back()->Start(socket, playing.sink, 440, playing.amplitude));
    }
    Reports reports;
    DeviceProbeInterface* probe =
        DeviceProbeInterface::CreateDeviceProbe(&Reports::Callback, &reports);
    ASSERT_NE(probe, nullptr);
    const Checks checks = RunChecks(probe, reports);
    DeviceProbeInterface::FreeDeviceProbe(probe);
    EXPECT_EQ(probe, nullptr);
    EXPECT_EQ(checks.microphones, c.microphones);
    EXPECT_EQ(checks.speakers, c.speakers);
  }
}

bool HasSoundCards() {
  struct stat info = {};
  return stat("/dev/snd", &info) == 0;
}

TEST(DeviceProbeTest, NoServerAndNoSoundCardsMeansNoDevice) {
  if (HasSoundCards())
    GTEST_SKIP() << "this machine has sound cards";
  // No server listens at the test's address, and none is started.
  Reports reports;
  DeviceProbeInterface* probe =
      DeviceProbeInterface::CreateDeviceProbe(&Reports::Callback, &reports);
  const Checks checks = RunChecks(probe, reports);
  DeviceProbeInterface::FreeDeviceProbe(probe);
  EXPECT_EQ(checks.microphones, Devices());
  EXPECT_EQ(checks.speakers, Devices());
}

TEST(DeviceProbeTest, CamerasOfTheDeviceFolder) {
  // A folder of the names a camera has, none of them a camera: a plain
  // file, a character device that is not a video device, and names that
  // are not camera nodes.
  test_support::TempDir folder;
  const std::string& path = folder.path();
  ASSERT_TRUE(test_support::WriteFile(path + "/video0", "not a device"));
  ASSERT_EQ(symlink("/dev/null", (path + "/video1").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", (path + "/videos").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", (path + "/video").c_str()), 0);
  struct Case {
    const char* name;
    std::string folder;
  };
  struct stat info = {};
  const bool machine_has_cameras = stat("/dev/video0", &info) == 0;
  std::vector<Case> cases = {{"look-alikes", path},
                             {"a missing folder", path + "/missing"}};
  if (!machine_has_cameras)
    cases.push_back({"this machine, which has no camera", "/dev"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reports reports;
    device_probe::DeviceProbe probe(&Reports::Callback, &reports, c.folder);
    probe.StartCameraCheck();
    ASSERT_TRUE(reports.WaitFor(1));
    const std::vector<Report> all = reports.all();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].type, device_probe::kCheckCamera);
    EXPECT_EQ(all[0].devices, Devices());
  }
}

// Waits until the server has a recording stream: the probe's microphone
// check is running.
bool WaitForRecording(const SoundServer& sound) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (sound.RecordingStreams() > 0)
      return true;
  }
  return false;
}

TEST(DeviceProbeTest, CancelledChecksReportNothing) {
  ASSERT_TRUE(SoundServer::Installed());
  // A silent microphone keeps its check running for the whole window.
  SoundServer sound(test_support::SoundAddress::SocketPath(),
                    {Sink("Speakers"), Microphone("Mic", "Speakers")});
  ASSERT_TRUE(sound.Start()) << sound.log();
  test_support::TonePlayer silence;
  ASSERT_TRUE(silence.Start(test_support::SoundAddress::SocketPath(),
                            "Speakers", 440, 0.0));
  Reports reports;
  DeviceProbeInterface* probe =
      DeviceProbeInterface::CreateDeviceProbe(&Reports::Callback, &reports);
  probe->StartMicCheck();
  probe->StartCameraCheck();  // waits behind the microphone check
  ASSERT_TRUE(WaitForRecording(sound));
  probe->CancelCheck();
  // Checks report in order: once the next one has, the cancelled ones
  // would have too.
  probe->StartSpeakerCheck();
  ASSERT_TRUE(reports.WaitFor(1));
  const std::vector<Report> all = reports.all();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].type, device_probe::kCheckSpeaker);
  DeviceProbeInterface::FreeDeviceProbe(probe);
}

TEST(DeviceProbeTest, FreeingTheProbeEndsItsCheckWithoutReport) {
  ASSERT_TRUE(SoundServer::Installed());
  SoundServer sound(test_support::SoundAddress::SocketPath(),
                    {Sink("Speakers"), Microphone("Mic", "Speakers")});
  ASSERT_TRUE(sound.Start()) << sound.log();
  Reports reports;
  DeviceProbeInterface* probe =
      DeviceProbeInterface::CreateDeviceProbe(&Reports::Callback, &reports);
  probe->StartMicCheck();
  ASSERT_TRUE(WaitForRecording(sound));
  // Returns once the probe's thread has ended: no report can follow.
  DeviceProbeInterface::FreeDeviceProbe(probe);
  EXPECT_TRUE(reports.all().empty());
  // Freeing nothing is harmless.
  DeviceProbeInterface::FreeDeviceProbe(probe);
}

TEST(DeviceProbeTest, NoProbeWithoutCallback) {
  EXPECT_EQ(DeviceProbeInterface::CreateDeviceProbe(nullptr, nullptr), nullptr);
}

}  // namespace
