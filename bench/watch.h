// What a benchmark watches from outside the command it times: where the
// thread's processor time goes, and how long the window goes without
// handling its events.
#pragma once

#include <QObject>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <unistd.h>

#include "face/drawing.h"

// The share of the thread's processor time spent painting the field, by
// sampling: a timer on the thread's processor clock rings every
// millisecond of it, and a ring counts as painting when the field is being
// painted at that moment. A clock look around each of the hundreds of
// thousands of paintings of a fill would cost more than the paintings.
namespace paintsampler {

inline volatile std::sig_atomic_t counting = 0;
inline std::atomic<long> rings{0}, painting{0};

inline void Ring(int) {
  if (!counting) return;
  rings.fetch_add(1, std::memory_order_relaxed);
  if (PaintingField()) painting.fetch_add(1, std::memory_order_relaxed);
}

// Starts the sampling of the calling thread; false when the system refuses.
inline bool Start() {
  struct sigaction sa {};
  sa.sa_handler = Ring;
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  if (sigaction(SIGPROF, &sa, nullptr) != 0) return false;
  sigevent ev{};
  ev.sigev_notify = SIGEV_THREAD_ID;
  ev.sigev_signo = SIGPROF;
  ev._sigev_un._tid = static_cast<pid_t>(gettid());
  timer_t timer;
  if (timer_create(CLOCK_THREAD_CPUTIME_ID, &ev, &timer) != 0) return false;
  itimerspec every{{0, 1000000}, {0, 1000000}};
  return timer_settime(timer, 0, &every, nullptr) == 0;
}

// The painting share in per cent of the rings counted so far.
inline double Share() {
  const long r = rings.load();
  return r ? 100.0 * static_cast<double>(painting.load()) / static_cast<double>(r) : 0.0;
}

}  // namespace paintsampler

// The longest time the window goes without handling its events while a
// command runs, seen from outside the command: a timer started just before
// it rings every millisecond, and each ring comes only when the command
// lets the window's events through. The longest wait from the start to a
// ring, between two rings, or from the last ring to the command's end, is
// how long a user's key or click would have waited at most.
class GapWatch : public QObject {
 public:
  GapWatch() {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Note(); });
  }
  void Start() {
    longest_ = std::chrono::nanoseconds(0);
    last_ = std::chrono::steady_clock::now();
    timer_.start(1);
  }
  // The longest wait in milliseconds.
  double Stop() {
    Note();
    timer_.stop();
    return std::chrono::duration<double, std::milli>(longest_).count();
  }

 private:
  void Note() {
    const auto now = std::chrono::steady_clock::now();
    longest_ = std::max<std::chrono::nanoseconds>(longest_, now - last_);
    last_ = now;
  }
  QTimer timer_;
  std::chrono::steady_clock::time_point last_;
  std::chrono::nanoseconds longest_{0};
};
