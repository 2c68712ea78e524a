// The virtual device's test interface and the switch that routes waveOut* to it.
#include "platform/wave/virtual/wave_virtual.h"

#include <mutex>

#include "platform/wave/virtual/wave_virtual_state.h"

namespace {

// Keeps the one installed virtual device and gives tests their controls over it. Install and
// Uninstall change the device and the backend override under s_installMutex; the controls and
// queries work on the shared VirtualWaveState under its own mutex. Controls that alter the clock's
// course call Advance first, so that elapsed time is booked under the old settings, and then
// notify changed so that the clock thread works out its wait anew.
std::mutex s_installMutex;
std::unique_ptr<VirtualWaveDevice> s_installed;

}  // namespace

VirtualWaveDevice& VirtualWaveDevice::Install(const VirtualWaveOptions& options) {
  // Runs before the lock is taken, because Uninstall locks the same non-recursive mutex.
  Uninstall();
  std::lock_guard<std::mutex> lock(s_installMutex);
  s_installed.reset(new VirtualWaveDevice(options));
  SetWaveBackendOverride(s_installed->m_state.get());
  return *s_installed;
}

void VirtualWaveDevice::Uninstall() {
  std::unique_ptr<VirtualWaveDevice> device;
  {
    std::lock_guard<std::mutex> lock(s_installMutex);
    SetWaveBackendOverride(nullptr);
    device = std::move(s_installed);
  }
  // Destroyed outside the lock: it waits for close notifications, whose callbacks may
  // ask for Current().
}

VirtualWaveDevice* VirtualWaveDevice::Current() {
  std::lock_guard<std::mutex> lock(s_installMutex);
  // The pointer carries no ownership and dangles once Uninstall has destroyed the device.
  return s_installed.get();
}

VirtualWaveDevice::VirtualWaveDevice(const VirtualWaveOptions& options)
    : m_state(new VirtualWaveState(options)) {}

VirtualWaveDevice::~VirtualWaveDevice() = default;

void VirtualWaveDevice::SetSpeed(double speed) {
  VirtualWaveState& s = *m_state;
  std::lock_guard<std::mutex> lock(s.mutex);
  // Two real seconds spent at speed 1 stay two device seconds, even if the new speed is 4.
  s.Advance(VirtualWaveState::Clock::now());
  // Negative values and NaN also fail the comparison and become 0, which stops the clock.
  s.options.speed = speed > 0 ? speed : 0;
  s.changed.notify_all();
}

void VirtualWaveDevice::SetRefuseOpen(bool refuse) {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  m_state->options.refuseOpen = refuse;
}

void VirtualWaveDevice::SetStalled(bool stalled) {
  VirtualWaveState& s = *m_state;
  std::unique_lock<std::mutex> lock(s.mutex);
  s.Advance(VirtualWaveState::Clock::now());
  s.stalled = stalled;
  s.changed.notify_all();
  // A completion posted before the stall may still be on its way to the callback;
  // once it has arrived, nothing more completes until the device is resumed.
  if (stalled && s.open != nullptr) s.WaitDelivered(lock, s.open);
}

void VirtualWaveDevice::ReportLost() {
  VirtualWaveState& s = *m_state;
  std::unique_lock<std::mutex> lock(s.mutex);
  if (s.open == nullptr) return;
  // Must precede the mark: once the device is lost, Running is false and the elapsed time would be
  // dropped.
  s.Advance(VirtualWaveState::Clock::now());
  WaveOutMarkLost(s.open);
  s.changed.notify_all();
  s.WaitDelivered(lock, s.open);
}

bool VirtualWaveDevice::CompleteNext() {
  VirtualWaveState& s = *m_state;
  std::unique_lock<std::mutex> lock(s.mutex);
  if (s.open == nullptr || s.open->queue.empty() || s.stalled || WaveOutIsLost(s.open)) return false;
  s.Advance(VirtualWaveState::Clock::now());
  // A silence under way is recorded only as far as it played, and the buffer behind it then starts
  // from there.
  if (s.segmentActive && s.segmentSilence) s.EndSegmentEarly();
  // The front buffer is finished whole, however much of it the clock had played.
  s.segmentActive = false;
  // Asked again because Advance may itself have finished the last queued buffer.
  if (s.open->queue.empty()) return false;
  s.segmentSilence = false;
  s.segmentBytes = s.open->queue.front()->dwBufferLength;
  // FinishSegment books whatever these fields say, so they are filled for the whole buffer: 17640
  // bytes at 176400 bytes a second add 0.1 s, even if 0.03 s had already played.
  s.segmentLength = static_cast<double>(s.segmentBytes) / s.open->format.nAvgBytesPerSec;
  s.FinishSegment();
  s.changed.notify_all();
  s.WaitDelivered(lock, s.open);
  return true;
}

void VirtualWaveDevice::HoldCloseNotification(bool hold) {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  m_state->holdClose = hold;
  if (!hold) m_state->ReleaseHeldCloses();
}

bool VirtualWaveDevice::WaitForDoneNotifications(unsigned count, unsigned timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_state->mutex);
  // The counts only rise, so a number already reached returns true at once.
  return m_state->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [&] { return m_state->counts.doneNotifications >= count; });
}

bool VirtualWaveDevice::WaitForCloseNotifications(unsigned count, unsigned timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_state->mutex);
  return m_state->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [&] { return m_state->counts.closeNotifications >= count; });
}

std::vector<PlayedBuffer> VirtualWaveDevice::Played() const {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  return m_state->played;
}

std::vector<uint8_t> VirtualWaveDevice::PlayedBytes() const {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  std::vector<uint8_t> bytes;
  for (const PlayedBuffer& buffer : m_state->played) {
    bytes.insert(bytes.end(), buffer.bytes.begin(), buffer.bytes.end());
  }
  return bytes;
}

double VirtualWaveDevice::DeviceSeconds() const {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  // deviceSeconds moves only when a segment ends, so the part played of the current one is added.
  // The clock is not advanced here: the result is as of the last Advance.
  return m_state->deviceSeconds + (m_state->segmentActive ? m_state->segmentDone : 0);
}

VirtualWaveCounts VirtualWaveDevice::Counts() const {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  return m_state->counts;
}

bool VirtualWaveDevice::IsOpen() const {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  return m_state->open != nullptr;
}

WAVEFORMATEX VirtualWaveDevice::OpenedFormat() const {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  return m_state->lastFormat;
}
