// Runs the real front panel in-process against the real sound output and clicks
// Start and Stop over and over, each time once the device has handed a buffer
// back (the render thread has rendered its first block), to see whether memory stays
// flat: the resident set size after the first cycle and after the last (goal: less
// than 1 MB of growth over 1,000 cycles), with the threads and open descriptors
// beside it. Only the harness differs from the program: it clicks the panel's
// buttons itself.
//   start_stop_harness [CYCLES]
#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/synth_engine.h"
#include "panel/quillet_dlg.h"
#include "platform/ui/win_app.h"
#include "platform/wave/portaudio/wave_portaudio.h"

namespace {

constexpr long kGoalGrowthKb = 1024;
constexpr int kWaitMs = 20000;

int s_cycles = 1000;
int s_status = 1;

// Keeps the event loop running until the condition holds; false after kWaitMs.
template <class Condition>
bool PumpUntil(Condition condition) {
  for (int waited = 0; !condition(); waited += 5) {
    if (waited >= kWaitMs) return false;
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
  }
  return -1;
}

long Count(const char* directory) {
  long n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory)) ++n;
  return n;
}

QAbstractButton* FindButton(const QString& text) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
      if (button->text() == text) return button;
  }
  return nullptr;
}

struct Sample {
  long rssKb, threads, descriptors;
};

Sample Take() { return {StatusKb("VmRSS:"), Count("/proc/self/task"), Count("/proc/self/fd")}; }

void Print(const char* label, int cycle, const Sample& s) {
  std::printf("%-6s cycle %5d: rss %7ld kB, threads %3ld, descriptors %3ld\n", label, cycle, s.rssKb,
              s.threads, s.descriptors);
  std::fflush(stdout);
}

// One Start and Stop: false, with a word on standard error, when one does not work.
bool Cycle(QAbstractButton* start, QAbstractButton* stop) {
  // No render thread runs here, so the engine's glide start can be cleared: the
  // first block rendered after Start sets it again.
  g_synth.ClassicState().prevFrequency[0].store(0);
  start->click();
  if (!PumpUntil([] { return g_synth.ClassicState().prevFrequency[0].load() != 0; })) {
    std::fprintf(stderr, "start-stop: no buffer came back after Start\n");
    return false;
  }
  stop->click();
  if (!start->isEnabled() || stop->isEnabled()) {
    std::fprintf(stderr, "start-stop: the panel did not return to Stopped\n");
    return false;
  }
  return true;
}

void Measure(CQuilletDlg& dialog) {
  QAbstractButton* start = FindButton("Start");
  QAbstractButton* stop = FindButton("Stop");
  if (start == nullptr || stop == nullptr) {
    std::fprintf(stderr, "start-stop: the panel's Start and Stop buttons were not found\n");
    dialog.EndDialog(IDCANCEL);
    return;
  }
  // The first cycle loads the sound system; growth is counted from after it.
  if (!Cycle(start, stop)) return dialog.EndDialog(IDCANCEL);
  const Sample first = Take();
  Print("after", 1, first);
  Sample last = first;
  for (int cycle = 2; cycle <= s_cycles; ++cycle) {
    if (!Cycle(start, stop)) return dialog.EndDialog(IDCANCEL);
    if (cycle % 100 == 0 || cycle == s_cycles) Print("after", cycle, last = Take());
  }
  const long growth = last.rssKb - first.rssKb;
  std::printf("rss growth over %d cycles: %ld kB (goal: under %ld kB); sound library initialised %u times\n",
              s_cycles - 1, growth, kGoalGrowthKb, PortAudioWaveInitialisations());
  s_status = growth < kGoalGrowthKb ? 0 : 1;
  dialog.EndDialog(IDOK);
}

class StartStopHarnessApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    SetAppName("Corvane");
    {
      CQuilletDlg dialog(nullptr);
      m_pMainWnd = &dialog;
      QTimer::singleShot(0, [&dialog] { Measure(dialog); });
      dialog.DoModal();
      m_pMainWnd = nullptr;
    }
    return FALSE;
  }
};

StartStopHarnessApp g_app;

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) s_cycles = std::max(2, std::atoi(argv[1]));
  if (WinAppMain(argc, argv) != 0) return 1;
  return s_status;
}
