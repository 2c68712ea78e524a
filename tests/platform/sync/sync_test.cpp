#include "platform/sync/sync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// What a test thread reports back; shared so that it may outlive the CThread.
struct Report {
  std::mutex mutex;
  std::condition_variable changed;
  bool started = false;
  bool returned = false;
  bool waitResult = false;
  bool abandonedSeen = false;
  bool lateGateEntered = true;
  int touchedCreatorData = 0;

  void Mark(bool Report::*flag) {
    std::lock_guard<std::mutex> lock(mutex);
    this->*flag = true;
    changed.notify_all();
  }
  bool Get(bool Report::*flag) {
    std::lock_guard<std::mutex> lock(mutex);
    return this->*flag;
  }
  bool WaitFor(bool Report::*flag, unsigned ms = 5000) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return this->*flag; });
  }
};

TEST(Sync, EventIsAutoResetWithTimedWait) {
  CEvent event;
  auto start = Clock::now();
  EXPECT_FALSE(event.Wait(50));
  EXPECT_GE(SecondsSince(start), 0.045);

  event.Set();
  event.Set();  // a second Set on a signalled event does not count twice
  EXPECT_TRUE(event.Wait(0));
  EXPECT_FALSE(event.Wait(0));

  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    event.Set();
  });
  EXPECT_TRUE(event.Wait(10000));
  setter.join();
}

unsigned SleepBriefly(void* argument) {
  SleepMs(50);
  static_cast<std::atomic<int>*>(argument)->store(1);
  return 0;
}

TEST(Sync, ThreadRunsWithItsArgumentAndWaitReportsTheEnd) {
  std::atomic<int> ran{0};
  auto thread = CThread::Create(SleepBriefly, &ran);
  ASSERT_NE(thread, nullptr);
  EXPECT_FALSE(thread->Wait(0));
  EXPECT_TRUE(thread->Wait(10000));
  EXPECT_EQ(ran.load(), 1);
  EXPECT_TRUE(thread->Wait(0));
}

struct BlockingCase {
  const char* name;
  unsigned (*procedure)(void*);
};
void PrintTo(const BlockingCase& c, std::ostream* os) { *os << c.name; }

struct BlockingArgs {
  std::shared_ptr<Report> report;
  CEvent* event;
};

unsigned SleepLong(void* argument) {
  auto args = *static_cast<BlockingArgs*>(argument);
  args.report->Mark(&Report::started);
  SleepMs(600000);
  args.report->abandonedSeen = CurrentThreadAbandoned();
  args.report->Mark(&Report::returned);
  return 0;
}

unsigned WaitLong(void* argument) {
  auto args = *static_cast<BlockingArgs*>(argument);
  args.report->Mark(&Report::started);
  bool signalled = args.event->Wait(600000);
  args.report->abandonedSeen = CurrentThreadAbandoned() && !signalled;
  args.report->Mark(&Report::returned);
  return 0;
}

class ForceEndWakes : public testing::TestWithParam<BlockingCase> {};

TEST_P(ForceEndWakes, BlockingCallReturnsAtOnce) {
  auto report = std::make_shared<Report>();
  CEvent event;
  BlockingArgs args{report, &event};
  auto thread = CThread::Create(GetParam().procedure, &args);
  ASSERT_NE(thread, nullptr);
  ASSERT_TRUE(report->WaitFor(&Report::started));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let it block
  EXPECT_FALSE(report->Get(&Report::returned));

  thread->ForceEnd();
  ASSERT_TRUE(report->WaitFor(&Report::returned, 10000));
  EXPECT_TRUE(thread->Wait(10000));
  EXPECT_TRUE(report->abandonedSeen);
}

INSTANTIATE_TEST_SUITE_P(Sync, ForceEndWakes,
                         testing::Values(BlockingCase{"SleepMs", SleepLong},
                                         BlockingCase{"EventWait", WaitLong}),
                         [](const auto& info) { return std::string(info.param.name); });

struct GateArgs {
  std::shared_ptr<Report> report;
  int* creatorData;  // owned by the test, valid only until ForceEnd returns
};

unsigned HoldGateThenTouch(void* argument) {
  GateArgs args = *static_cast<GateArgs*>(argument);
  {
    ThreadGate gate;
    if (gate.Entered()) {
      args.report->Mark(&Report::started);
      // Busy work that the forced end must not cut short: not a layer sleep.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      *args.creatorData = 1;
    }
  }
  ThreadGate late;
  args.report->lateGateEntered = late.Entered();
  args.report->Mark(&Report::returned);
  return 0;
}

TEST(Sync, ForceEndWaitsForTheGateAndLaterGatesStayClosed) {
  auto report = std::make_shared<Report>();
  auto creatorData = std::make_unique<int>(0);
  GateArgs args{report, creatorData.get()};
  auto thread = CThread::Create(HoldGateThenTouch, &args);
  ASSERT_NE(thread, nullptr);
  ASSERT_TRUE(report->WaitFor(&Report::started));

  thread->ForceEnd();
  // The thread was inside its gate: ForceEnd returned only after it left.
  EXPECT_EQ(*creatorData, 1);
  creatorData.reset();  // under ASan a late touch would show here

  ASSERT_TRUE(report->WaitFor(&Report::returned, 10000));
  EXPECT_FALSE(report->lateGateEntered);
}

TEST(Sync, GateIsEnteredOnAThreadNoCThreadStarted) {
  ThreadGate gate;
  EXPECT_TRUE(gate.Entered());
  EXPECT_FALSE(CurrentThreadAbandoned());
}

unsigned OutliveCreator(void* argument) {
  auto report = *static_cast<std::shared_ptr<Report>*>(argument);
  report->Mark(&Report::started);
  SleepMs(600000);
  SleepMs(600000);  // returns at once too, since the thread stays abandoned
  {
    ThreadGate gate;
    report->lateGateEntered = gate.Entered();
  }
  report->abandonedSeen = CurrentThreadAbandoned();
  report->Mark(&Report::returned);
  return 0;
}

TEST(Sync, AbandonedThreadMayOutliveItsCThread) {
  auto report = std::make_shared<Report>();
  auto thread = CThread::Create(OutliveCreator, &report);
  ASSERT_NE(thread, nullptr);
  ASSERT_TRUE(report->WaitFor(&Report::started));
  thread->ForceEnd();
  thread.reset();  // detaches; the thread still uses its control block
  ASSERT_TRUE(report->WaitFor(&Report::returned, 10000));
  EXPECT_FALSE(report->lateGateEntered);
  EXPECT_TRUE(report->abandonedSeen);
}

// A blocking call outside the layer, woken through AbandonWakeup.
struct OuterWait {
  std::mutex mutex;
  std::condition_variable changed;
  bool woken = false;
  static void Wake(void* context) {
    auto* self = static_cast<OuterWait*>(context);
    std::lock_guard<std::mutex> lock(self->mutex);
    self->woken = true;
    self->changed.notify_all();
  }
};

struct OuterArgs {
  std::shared_ptr<Report> report;
  bool registerAfterEnd;
};

unsigned BlockOutside(void* argument) {
  OuterArgs args = *static_cast<OuterArgs*>(argument);
  args.report->Mark(&Report::started);
  if (args.registerAfterEnd) SleepMs(600000);  // returns once abandoned
  OuterWait wait;
  AbandonWakeup wakeup(&OuterWait::Wake, &wait);
  bool woken = CurrentThreadAbandoned();
  if (!woken) {
    std::unique_lock<std::mutex> lock(wait.mutex);
    woken = wait.changed.wait_for(lock, std::chrono::seconds(600), [&] { return wait.woken; });
  }
  args.report->waitResult = woken;
  args.report->Mark(&Report::returned);
  return 0;
}

TEST(Sync, AbandonWakeupEndsAForeignBlockingCall) {
  for (bool registerAfterEnd : {false, true}) {
    SCOPED_TRACE(registerAfterEnd ? "registered after the forced end" : "registered before");
    auto report = std::make_shared<Report>();
    OuterArgs args{report, registerAfterEnd};
    auto thread = CThread::Create(BlockOutside, &args);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(report->WaitFor(&Report::started));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    thread->ForceEnd();
    ASSERT_TRUE(report->WaitFor(&Report::returned, 10000));
    EXPECT_TRUE(report->waitResult);
    EXPECT_TRUE(thread->Wait(10000));
  }
}

// The panel's, the block configuration's and the buffer lock are never held together.
TEST(Sync, NeverNestedLocksEndTheProcessWhenNested) {
  if (!NeverNestedLocksChecked()) GTEST_SKIP() << "a Release build does not check the lock order";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CCriticalSection panel("m_panelLock");
  CCriticalSection buffer("m_bufferLock");
  EXPECT_DEATH(
      {
        CLockGuard held(panel);
        CLockGuard taken(buffer);
      },
      "lock order: m_bufferLock taken while m_panelLock is held");
}

// Held one after the other, on different threads, or with an unnamed lock inside,
// they are fine.
TEST(Sync, NeverNestedLocksMayFollowEachOtherAndHoldOtherLocks) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CCriticalSection panel("m_panelLock");
        CCriticalSection block("g_blockConfig.m_lock");
        CCriticalSection device;
        {
          CLockGuard first(panel);
          CLockGuard inner(device);
        }
        {
          CLockGuard second(block);
          std::thread other([&] { CLockGuard meanwhile(panel); });
          other.join();
        }
        CLockGuard third(panel);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
