#pragma once
// The wave-output calls the line-out device is written against: a device count,
// open with a callback function and an instance value, prepare, write, unprepare,
// reset and close. Completion (MM_WOM_DONE) and close (MM_WOM_CLOSE) notifications
// arrive on the layer's own callback thread, never on the sound system's thread.
#include <cstdint>
#include <string>

using MMRESULT = unsigned;
constexpr MMRESULT MMSYSERR_NOERROR = 0;  // every other value is a failure
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

constexpr unsigned WAVE_MAPPER = 0xFFFFFFFFu;
constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr unsigned CALLBACK_FUNCTION = 0x00030000u;

constexpr unsigned MM_WOM_OPEN = 955;
constexpr unsigned MM_WOM_CLOSE = 956;
constexpr unsigned MM_WOM_DONE = 957;

constexpr uint32_t WHDR_DONE = 0x01;
constexpr uint32_t WHDR_PREPARED = 0x02;
constexpr uint32_t WHDR_INQUEUE = 0x10;

struct WAVEFORMATEX {
  uint16_t wFormatTag;
  uint16_t nChannels;
  uint32_t nSamplesPerSec;
  uint32_t nAvgBytesPerSec;
  uint16_t nBlockAlign;
  uint16_t wBitsPerSample;
  uint16_t cbSize;
};

struct WAVEHDR {
  char* lpData;
  uint32_t dwBufferLength;
  uint32_t dwBytesRecorded;
  uintptr_t dwUser;
  uint32_t dwFlags;
  uint32_t dwLoops;
  WAVEHDR* lpNext;
  uintptr_t reserved;
};

struct WaveOutDevice;
using HWAVEOUT = WaveOutDevice*;

// message is MM_WOM_OPEN, MM_WOM_DONE (param1: the finished WAVEHDR*) or MM_WOM_CLOSE.
using WaveOutProc = void (*)(HWAVEOUT device, unsigned message, uintptr_t instance, uintptr_t param1,
                             uintptr_t param2);

// Device 0 is the system's default output. The list is read afresh when no device
// is open, so a sound server started after the program is found.
unsigned waveOutGetNumDevs();
MMRESULT waveOutOpen(HWAVEOUT* device, unsigned deviceId, const WAVEFORMATEX* format, WaveOutProc callback,
                     uintptr_t instance, unsigned flags);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, unsigned headerSize);
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, unsigned headerSize);
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, unsigned headerSize);
// Why the calling thread's last waveOutOpen failed, in words for a log line: each
// output that was tried and what it said ("no JACK server is running; PortAudio:
// ..."). Empty after a successful open.
const char* WaveOutOpenFailure();
// What the open device plays through, in words for the user ("PortAudio: NAME,
// 22050 Hz 8-bit"); empty when none is open. Any thread.
std::string WaveOutOpenedDescription();
// Hands every queued buffer back as done (MM_WOM_DONE) and stops playing.
MMRESULT waveOutReset(HWAVEOUT device);
// Closes the device; MM_WOM_CLOSE follows on the callback thread.
MMRESULT waveOutClose(HWAVEOUT device);

// The length in frames of the buffers about to be written: devices opened from now
// on size the sound system's latency after it, so that a short buffer is heard
// sooner. 0 (the start) keeps each backend's own default.
void WaveOutSetBufferFramesHint(unsigned frames);
unsigned WaveOutBufferFramesHint();

// How many times the device had to play silence because no buffer was queued
// (the PortAudio backend counts each sound-system period that ran short).
unsigned WaveOutUnderrunCount(HWAVEOUT device);

// A lost device: the sound system reported it gone (its server died), or its owner
// gave up on it because no buffer came back for too long. It completes nothing more
// that it has not already; reset and close still work, and once it is closed the
// next open looks for the sound system afresh.
bool WaveOutIsLost(HWAVEOUT device);
void WaveOutMarkLost(HWAVEOUT device);
// Which rule tells the device lost: true when the sound system always reports it
// (WaveOutIsLost), so that its owner waits out any silence, however long, as a
// stall; false when the sound system may fall silent without a word, so that its
// owner must give the device up after a time-out of its own.
bool WaveOutReportsLoss(HWAVEOUT device);
