#pragma once

#include <QProcessEnvironment>

// A saver that the idle waiter starts ends when the waiter has gone, however it went (killed,
// out of memory, a logout that ended it first), rather than stay over the screens until
// somebody's input, where a new waiter would start another over it.
class ParentWatch
{
public:
    // Marks the environment of a child that is to end when this process ends.
    static void markChild(QProcessEnvironment &environment);
    // In a marked child: asks to be ended by SIGTERM when its parent ends, as early as it
    // can; false where the parent has gone already.
    static bool followParent();
};
