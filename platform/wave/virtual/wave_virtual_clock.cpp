// The virtual device's backend operations and its clock. Device time advances by
// each segment's length in device seconds; the clock thread turns real time into
// device time at the chosen speed and finishes segments as their end is reached.
#include <algorithm>
#include <system_error>

#include "platform/wave/virtual/wave_virtual_state.h"

namespace {

// Plays queued headers as timed segments, with all state under one mutex. Write, Reset, Close and
// the clock thread call Advance to bring device time up to now before they change what is playing.
// A segment is the header at the queue's front or a stretch of silence; finishing one records its
// bytes and, for a header, posts it to the notifier, which reports back through OnDelivered. A
// handle outlives Close: OnClosed frees it, or the last waiter in WaitDelivered does.
VirtualHandle* AsHandle(HWAVEOUT device) { return static_cast<VirtualHandle*>(device); }

std::vector<uint8_t> BytesOf(const WAVEHDR* header, uint32_t count) {
  auto* data = reinterpret_cast<const uint8_t*>(header->lpData);
  return std::vector<uint8_t>(data, data + count);
}

}  // namespace

VirtualWaveState::VirtualWaveState(const VirtualWaveOptions& initial) : options(initial) {
  lastTick = Clock::now();
  try {
    clock = std::thread(&VirtualWaveState::RunClock, this);
  } catch (const std::system_error&) {
    // Without its thread the device still runs on CompleteNext.
  }
}

VirtualWaveState::~VirtualWaveState() {
  std::unique_lock<std::mutex> lock(mutex);
  if (open != nullptr) {
    Advance(Clock::now());
    EndSegmentEarly();
    for (WAVEHDR* header : open->queue) PostDone(header);
    open->queue.clear();
    open->notifier->PostClose();
    ++counts.closes;
    open = nullptr;
  }
  ReleaseHeldCloses();
  // The wait lets go of the mutex, which OnClosed needs to take each handle off the list. Going on
  // earlier would destroy the state while callback threads still use it.
  changed.wait(lock, [this] { return handles.empty(); });
  exiting = true;
  changed.notify_all();
  lock.unlock();
  if (clock.joinable()) clock.join();
}

unsigned VirtualWaveState::DeviceCount() {
  std::lock_guard<std::mutex> lock(mutex);
  return options.deviceCount;
}

MMRESULT VirtualWaveState::Open(HWAVEOUT* device, unsigned deviceId, const WAVEFORMATEX& format,
                                WaveOutProc callback, uintptr_t instance) {
  std::lock_guard<std::mutex> lock(mutex);
  if (options.deviceCount == 0 || (deviceId != WAVE_MAPPER && deviceId >= options.deviceCount)) {
    ++counts.refusedOpens;
    NoteWaveOutOpenFailure("the virtual output has no such device");
    return MMSYSERR_BADDEVICEID;
  }
  if (options.refuseOpen || open != nullptr) {
    ++counts.refusedOpens;
    NoteWaveOutOpenFailure("the virtual output refuses to open");
    return MMSYSERR_ALLOCATED;
  }
  auto handle = std::unique_ptr<VirtualHandle>(new (std::nothrow) VirtualHandle());
  if (!handle) return MMSYSERR_NOMEM;
  handle->backend = this;
  handle->reportsLoss = options.reportsLoss;
  handle->state = this;
  handle->format = format;
  handle->notifier.reset(new (std::nothrow) WaveNotifier(handle.get(), callback, instance,
                                                         {handle.get(), &OnDelivered, &OnClosed}));
  // The handle enters open and handles only once its thread runs, so a failed start just frees it
  // through the unique_ptr.
  if (!handle->notifier || !handle->notifier->Start()) return MMSYSERR_NOMEM;
  NoteWaveOutOpened("virtual output, " + WaveFormatWords(format));
  handle->notifier->PostOpen();
  open = handle.release();
  handles.push_back(open);
  lastFormat = format;
  ++counts.opens;
  playing = false;
  segmentActive = false;
  lastLength = 0;
  *device = open;
  return MMSYSERR_NOERROR;
}

MMRESULT VirtualWaveState::Write(HWAVEOUT device, WAVEHDR* header) {
  std::lock_guard<std::mutex> lock(mutex);
  VirtualHandle* handle = AsHandle(device);
  if (handle != open) return MMSYSERR_INVALHANDLE;
  // Limits the headers not yet handed back, which include those already played whose notification
  // is still pending, not just the ones in the queue.
  if (handle->written - handle->notifier->HandedBack() >= WaveNotifier::kMaxQueued) return MMSYSERR_NOMEM;
  ++handle->written;
  Clock::time_point now = Clock::now();
  // Time already past is settled against the old queue first; otherwise a buffer written late
  // would fill that time and hide an underrun.
  Advance(now);
  handle->queue.push_back(header);
  if (!playing && !resetting) {
    playing = true;
    lastTick = now;
  }
  changed.notify_all();
  return MMSYSERR_NOERROR;
}

MMRESULT VirtualWaveState::Reset(HWAVEOUT device) {
  VirtualHandle* handle = AsHandle(device);
  // As with the real device: buffers written again by callbacks that were running when
  // the reset began are handed back in a further round.
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (handle != open) return MMSYSERR_INVALHANDLE;
      // True in rounds 0 to 2 and false in round 3, so buffers written during the last wait play
      // instead of being handed back again. This bounds the loop even when a callback writes again
      // every time.
      resetting = round + 1 < kRounds;
      Advance(Clock::now());
      // Must come before the queue is cleared, as it copies the played part from the front header.
      EndSegmentEarly();
      bool any = !handle->queue.empty();
      for (WAVEHDR* header : handle->queue) PostDone(header);
      handle->queue.clear();
      playing = false;
      changed.notify_all();
      if (!any) break;
    }
    // Waits without the mutex: OnDelivered takes it on the callback thread, so holding it here
    // would deadlock.
    handle->notifier->WaitDelivered();
  }
  std::lock_guard<std::mutex> lock(mutex);
  resetting = false;
  // Writes made while resetting was still true were only queued, so they are started here.
  if (handle == open && !handle->queue.empty()) {
    playing = true;
    lastTick = Clock::now();
    changed.notify_all();
  }
  return MMSYSERR_NOERROR;
}

MMRESULT VirtualWaveState::Close(HWAVEOUT device) {
  std::lock_guard<std::mutex> lock(mutex);
  VirtualHandle* handle = AsHandle(device);
  if (handle != open) return MMSYSERR_INVALHANDLE;
  if (!handle->queue.empty()) return WAVERR_STILLPLAYING;
  Advance(Clock::now());
  // With the queue empty, a segment still active can only be silence; its played part is recorded.
  EndSegmentEarly();
  open = nullptr;
  playing = false;
  ++counts.closes;
  // A held handle stays in handles although open is null, so a new Open can succeed while the old
  // close is still pending.
  if (holdClose) {
    heldCloses.push_back(handle);
  } else {
    handle->notifier->PostClose();
  }
  changed.notify_all();
  return MMSYSERR_NOERROR;
}

unsigned VirtualWaveState::UnderrunCount(HWAVEOUT device) {
  std::lock_guard<std::mutex> lock(mutex);
  return AsHandle(device)->underruns;
}

bool VirtualWaveState::Running() const {
  // In lockstep, time stands still while any posted completion has not yet been counted by
  // OnDelivered.
  return open != nullptr && playing && !stalled && !WaveOutIsLost(open) && options.speed > 0 &&
         (!options.lockstep || counts.doneNotifications == postedDone);
}

// Spends the real time since lastTick, scaled by speed, on segments: 25 ms at speed 10 is 0.25 s,
// which finishes two 0.1 s buffers and leaves 0.05 s done in the third. lastTick moves even when
// nothing runs, so paused time is not made up later.
void VirtualWaveState::Advance(Clock::time_point now) {
  double budget = Running() ? std::chrono::duration<double>(now - lastTick).count() * options.speed : 0;
  lastTick = now;
  while (Running()) {
    if (!segmentActive && !StartSegment()) break;
    double left = segmentLength - segmentDone;
    if (budget < left) {
      segmentDone += budget;
      break;
    }
    budget -= left;
    FinishSegment();
  }
}

bool VirtualWaveState::StartSegment() {
  if (!open->queue.empty()) {
    segmentSilence = false;
    // The header stays in the queue until its segment finishes, so Close still sees it as playing.
    segmentBytes = open->queue.front()->dwBufferLength;
  } else if (lastLength > 0) {
    segmentSilence = true;
    segmentBytes = lastLength;
    ++open->underruns;
    ++counts.underruns;
  } else {
    // The last buffer had no bytes, so there is no length for a silence and the device idles
    // without an underrun.
    playing = false;
    return false;
  }
  segmentActive = true;
  segmentLength = static_cast<double>(segmentBytes) / open->format.nAvgBytesPerSec;
  segmentDone = 0;
  return true;
}

void VirtualWaveState::FinishSegment() {
  segmentActive = false;
  double start = deviceSeconds;
  deviceSeconds += segmentLength;
  if (segmentSilence) {
    played.push_back(
        {start, std::vector<uint8_t>(segmentBytes, WaveSilenceByte(open->format.wBitsPerSample)), true});
    // A buffer written during the silence keeps the device playing and starts when the silence
    // ends.
    if (open->queue.empty()) playing = false;  // idle until the next write
    return;
  }
  WAVEHDR* header = open->queue.front();
  open->queue.pop_front();
  // The bytes are copied before the post, after which the program may refill the buffer.
  played.push_back({start, BytesOf(header, header->dwBufferLength), false});
  lastLength = header->dwBufferLength;
  PostDone(header);
}

void VirtualWaveState::EndSegmentEarly() {
  if (!segmentActive) return;
  segmentActive = false;
  uint32_t align = open->format.nBlockAlign;
  // Rounds down to whole frames: a third of 1000 bytes is 333, which becomes 332 with 4-byte
  // frames. Device time then moves by just the recorded bytes.
  auto bytes = static_cast<uint32_t>(segmentDone / segmentLength * segmentBytes) / align * align;
  if (bytes == 0) return;
  double start = deviceSeconds;
  deviceSeconds += static_cast<double>(bytes) / open->format.nAvgBytesPerSec;
  if (segmentSilence) {
    played.push_back(
        {start, std::vector<uint8_t>(bytes, WaveSilenceByte(open->format.wBitsPerSample)), true});
  } else {
    played.push_back({start, BytesOf(open->queue.front(), bytes), false});
  }
}

// Posts go through here to keep postedDone in step for the lockstep test in Running.
void VirtualWaveState::PostDone(WAVEHDR* header) {
  open->notifier->PostDone(header);
  ++postedDone;
}

void VirtualWaveState::ReleaseHeldCloses() {
  for (VirtualHandle* handle : heldCloses) handle->notifier->PostClose();
  heldCloses.clear();
}

void VirtualWaveState::RunClock() {
  std::unique_lock<std::mutex> lock(mutex);
  while (!exiting) {
    Clock::time_point now = Clock::now();
    Advance(now);
    if (Running() && segmentActive) {
      std::chrono::duration<double> left((segmentLength - segmentDone) / options.speed);
      // The extra microsecond makes up for the cast's rounding down, which could wake the thread
      // just short of the segment's end.
      changed.wait_until(
          lock, now + std::chrono::duration_cast<Clock::duration>(left) + std::chrono::microseconds(1));
    } else {
      // No time-out here: whatever lets the device run again must notify changed.
      changed.wait(lock);
    }
  }
}

void VirtualWaveState::OnDelivered(void* owner) {
  VirtualWaveState* state = static_cast<VirtualHandle*>(owner)->state;
  std::lock_guard<std::mutex> lock(state->mutex);
  state->Advance(Clock::now());  // in lockstep the wait for this callback is not played time
  ++state->counts.doneNotifications;
  state->changed.notify_all();
}

void VirtualWaveState::WaitDelivered(std::unique_lock<std::mutex>& lock, VirtualHandle* handle) {
  // The count keeps the handle alive while the mutex is released. If OnClosed ran meanwhile, the
  // last waiter frees it, so callers must not assume that it still exists.
  ++handle->waiters;
  lock.unlock();
  handle->notifier->WaitDelivered();
  lock.lock();
  if (--handle->waiters == 0 && handle->closed) delete handle;
}

void VirtualWaveState::OnClosed(void* owner) {
  auto* handle = static_cast<VirtualHandle*>(owner);
  VirtualWaveState* state = handle->state;
  std::lock_guard<std::mutex> lock(state->mutex);
  ++state->counts.closeNotifications;
  auto& list = state->handles;
  list.erase(std::remove(list.begin(), list.end(), handle), list.end());
  state->changed.notify_all();
  handle->closed = true;
  // Decided under the mutex, so either this or the last waiter frees the handle, not both.
  if (handle->waiters == 0) delete handle;
}
