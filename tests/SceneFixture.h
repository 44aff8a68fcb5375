#pragma once

#include "scene/QtStick.h"

// A scene whose clock the test reads for the sticks, instead of the frame's clock.
class TestScene : public QtStick
{
public:
    using QtStick::QtStick;
    using QtStick::setTime;
};
