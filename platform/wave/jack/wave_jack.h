#pragma once
// The line-out through JACK: a wave backend that plays through the program's JACK
// client (platform/jack) when it is open with audio ports, and otherwise hands
// every call to its fallback, or has no device when there is none. A server that
// has gone away is looked for again whenever no device is open, so the next Start
// finds whatever runs then.
class WaveBackend;

// fallback: where the calls go without a JACK client (null: nowhere).
WaveBackend& JackWaveBackend(WaveBackend* fallback);
