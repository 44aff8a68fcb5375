#include "FrameTimer.h"

// Qt's coarse timers on Windows are the system's window timers, which fire on its tick of
// 15.6 ms: a frame timer of 25 ms would fire every 31 ms. Its precise timers are the
// multimedia timers, which keep the pace.
Qt::TimerType FrameTimer::type()
{
    return Qt::PreciseTimer;
}
