/*
 * Asks the PulseAudio server for its sources or sinks and gathers the answers in a Listing. The
 * server's reply arrives through OnSource or OnSink, called once per device and once more at the
 * end, while Collect runs the session's loop. Collect hands the devices on only if the end marker
 * came.
 */
#include "helpers/device_probe/pulse_device_list.h"

#include "helpers/device_probe/device_probe_interface.h"

namespace device_probe {
namespace {

struct Listing {
  std::vector<PulseDevice> devices;
  bool complete = false;
};

PulseDevice Describe(const char* name,
                     const char* description,
                     const pa_sample_spec& sample_spec) {
  PulseDevice device;
  device.name = name ? name : "";
  // A missing or empty description falls back to the server's name, so users see some label.
  device.description = description && *description ? description : device.name;
  device.sample_spec = sample_spec;
  return device;
}

void OnSource(pa_context*, const pa_source_info* info, int eol, void* data) {
  auto* listing = static_cast<Listing*>(data);
  if (eol != 0 || !info) {
    // libpulse passes eol 0 with each entry, a positive value after the last and a negative one on
    // error, so an error leaves complete false.
    listing->complete = eol > 0;
    return;
  }
  if (info->monitor_of_sink != PA_INVALID_INDEX)
    return;
  listing->devices.push_back(
      Describe(info->name, info->description, info->sample_spec));
}

void OnSink(pa_context*, const pa_sink_info* info, int eol, void* data) {
  auto* listing = static_cast<Listing*>(data);
  if (eol != 0 || !info) {
    listing->complete = eol > 0;
    return;
  }
  listing->devices.push_back(
      Describe(info->name, info->description, info->sample_spec));
}

std::optional<std::vector<PulseDevice>> Collect(PulseSession& session,
                                                pa_operation* operation,
                                                Listing& listing,
                                                const CheckStop& stop) {
  // A finished operation may still have ended in an error; complete tells a whole list from a
  // partial one.
  if (!session.Finish(operation, stop.Within(kListLimitMs)) ||
      !listing.complete) {
    return std::nullopt;
  }
  return std::move(listing.devices);
}

}  // namespace

std::optional<std::vector<PulseDevice>> ListMicrophones(PulseSession& session,
                                                        const CheckStop& stop) {
  // The callbacks write to this local through its address. That holds because Finish returns only
  // once the operation has ended or been cancelled.
  Listing listing;
  return Collect(
      session,
      pa_context_get_source_info_list(session.context(), &OnSource, &listing),
      listing, stop);
}

std::optional<std::vector<PulseDevice>> ListSpeakers(PulseSession& session,
                                                     const CheckStop& stop) {
  Listing listing;
  return Collect(
      session,
      pa_context_get_sink_info_list(session.context(), &OnSink, &listing),
      listing, stop);
}

}  // namespace device_probe
