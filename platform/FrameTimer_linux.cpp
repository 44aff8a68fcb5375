#include "FrameTimer.h"

// The kernel's timers keep a coarse timer's pace to a millisecond or two, and may wake the
// processor for several programs' timers at once.
Qt::TimerType FrameTimer::type()
{
    return Qt::CoarseTimer;
}
