// Runs the real front panel in-process against the real sound output and reports
// two figures: the process's CPU use while sound plays untouched for ten seconds,
// and the wave layer's underrun count while every slider is dragged for ten
// seconds. Only the harness differs from the program: it drives the panel's
// widgets itself and notes the handle of the device the render thread opens.
#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QSlider>
#include <QTimer>

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/synth_engine.h"
#include "output/render_thread.h"
#include "panel/quillet_dlg.h"
#include "platform/ui/win_app.h"
#include "platform/wave/portaudio/wave_portaudio.h"
#include "platform/wave/wave_backend.h"

namespace {

constexpr double kCpuGoalPercent = 3.0;
constexpr int kMeasureMs = 10000;

// Forwards every open to the real backend and keeps the handle it returns; the
// device's later calls go straight to the real backend.
class HandleNotingBackend : public WaveBackend {
 public:
  unsigned DeviceCount() override { return PortAudioWaveBackend().DeviceCount(); }
  MMRESULT Open(HWAVEOUT* device, unsigned deviceId, const WAVEFORMATEX& format, WaveOutProc callback,
                uintptr_t instance) override {
    MMRESULT result = PortAudioWaveBackend().Open(device, deviceId, format, callback, instance);
    if (result == MMSYSERR_NOERROR) m_opened.store(*device);
    return result;
  }
  MMRESULT Write(HWAVEOUT device, WAVEHDR* header) override {
    return PortAudioWaveBackend().Write(device, header);
  }
  MMRESULT Reset(HWAVEOUT device) override { return PortAudioWaveBackend().Reset(device); }
  MMRESULT Close(HWAVEOUT device) override { return PortAudioWaveBackend().Close(device); }
  unsigned UnderrunCount(HWAVEOUT device) override { return PortAudioWaveBackend().UnderrunCount(device); }
  HWAVEOUT Opened() const { return m_opened.load(); }

 private:
  std::atomic<HWAVEOUT> m_opened{nullptr};
};

HandleNotingBackend s_backend;

void Pump(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// User plus system CPU time, in seconds, from a /proc stat file: the process's or
// one thread's.
double CpuSeconds(const std::string& statPath) {
  std::ifstream stat(statPath);
  std::string line;
  std::getline(stat, line);
  // Fields after the command name, which is in parentheses and may hold spaces.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  unsigned long utime = 0;
  unsigned long stime = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) utime = std::stoul(field);
    if (index == 15) {
      stime = std::stoul(field);
      break;
    }
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double ProcessCpuSeconds() { return CpuSeconds("/proc/self/stat"); }
// The main thread is the user-interface thread.
double UiThreadCpuSeconds() { return CpuSeconds("/proc/self/task/" + std::to_string(getpid()) + "/stat"); }

// Every thread's CPU time by thread id, to say where the cost of playing lies.
std::map<std::string, double> ThreadCpuSeconds() {
  std::map<std::string, double> seconds;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    seconds[task.path().filename().string() + " " + name] = CpuSeconds((task.path() / "stat").string());
  }
  return seconds;
}

double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

QAbstractButton* FindButton(QWidget* panel, const QString& text) {
  for (QAbstractButton* button : panel->findChildren<QAbstractButton*>())
    if (button->text() == text) return button;
  return nullptr;
}

// Sweeps every slider up and down its range, one step every 10 ms, held down as a
// mouse drag holds it.
void DragSliders(QWidget* panel, int durationMs) {
  const auto sliders = panel->findChildren<QSlider*>();
  const double end = WallSeconds() + durationMs / 1000.0;
  int step = 0;
  while (WallSeconds() < end) {
    for (QSlider* slider : sliders) {
      const int span = slider->maximum() - slider->minimum();
      if (span <= 0) continue;
      const int phase = step % (2 * span);
      slider->setSliderDown(true);
      slider->setSliderPosition(slider->minimum() + (phase < span ? phase : 2 * span - phase));
    }
    Pump(10);
    ++step;
  }
  for (QSlider* slider : sliders) slider->setSliderDown(false);
}

int s_status = 1;

void Measure(CQuilletDlg& dialog) {
  QWidget* panel = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && FindButton(widget, "Start") != nullptr) panel = widget;
  QAbstractButton* start = panel != nullptr ? FindButton(panel, "Start") : nullptr;
  QAbstractButton* stop = panel != nullptr ? FindButton(panel, "Stop") : nullptr;
  if (start == nullptr || stop == nullptr) {
    std::fprintf(stderr, "cost: the panel's Start and Stop buttons were not found\n");
    dialog.EndDialog(IDCANCEL);
    return;
  }

  start->click();
  Pump(1500);  // past the first silent buffers and the device's start-up
  if (s_backend.Opened() == nullptr) {
    std::fprintf(stderr, "cost: the render thread opened no sound device\n");
    stop->click();
    dialog.EndDialog(IDCANCEL);
    return;
  }

  const double cpu0 = ProcessCpuSeconds();
  const double ui0 = UiThreadCpuSeconds();
  const auto threads0 = ThreadCpuSeconds();
  const double wall0 = WallSeconds();
  Pump(kMeasureMs);
  const auto threads = ThreadCpuSeconds();
  const double wall = WallSeconds() - wall0;
  const double cpuPercent = 100.0 * (ProcessCpuSeconds() - cpu0) / wall;
  const double uiPercent = 100.0 * (UiThreadCpuSeconds() - ui0) / wall;

  const unsigned underruns0 = WaveOutUnderrunCount(s_backend.Opened());
  const double dragCpu0 = ProcessCpuSeconds();
  const double dragWall0 = WallSeconds();
  DragSliders(panel, kMeasureMs);
  const double dragCpuPercent = 100.0 * (ProcessCpuSeconds() - dragCpu0) / (WallSeconds() - dragWall0);
  const unsigned underruns = WaveOutUnderrunCount(s_backend.Opened()) - underruns0;
  stop->click();

  std::printf("cpu while playing:           %.2f %% of one core over %.1f s (goal: under %.0f %%)\n",
              cpuPercent, kMeasureMs / 1000.0, kCpuGoalPercent);
  std::printf("  of which the panel's thread: %.2f %%\n", uiPercent);
  for (const auto& [thread, cpu] : threads) {
    const auto before = threads0.find(thread);
    const double used = cpu - (before != threads0.end() ? before->second : 0.0);
    if (used > 0.0) std::printf("  thread %-28s %.2f %%\n", thread.c_str(), 100.0 * used / wall);
  }
  std::printf("cpu while dragging sliders:  %.2f %% of one core (for orientation)\n", dragCpuPercent);
  std::printf("underruns while dragging:    %u over %.1f s (goal: 0)\n", underruns, kMeasureMs / 1000.0);
  s_status = cpuPercent < kCpuGoalPercent && underruns == 0 ? 0 : 1;
  dialog.EndDialog(IDOK);
}

class CostHarnessApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    SetAppName("Corvane");
    SetWaveBackendOverride(&s_backend);
    CQuilletDlg dialog(nullptr);
    m_pMainWnd = &dialog;
    QTimer::singleShot(0, [&dialog] { Measure(dialog); });
    dialog.DoModal();
    m_pMainWnd = nullptr;
    SetWaveBackendOverride(nullptr);
    return FALSE;
  }
};

CostHarnessApp g_app;

}  // namespace

int main(int argc, char** argv) {
  if (WinAppMain(argc, argv) != 0) return 1;
  return s_status;
}
