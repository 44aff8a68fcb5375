#pragma once

#include <Qt>

// The kind of Qt timer that keeps the frames' pace on this system.
class FrameTimer
{
public:
    static Qt::TimerType type();
};
