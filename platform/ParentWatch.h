#pragma once

#include <QIODevice>
#include <QProcessEnvironment>

#include <optional>

// The savers that the idle waiter starts, seen from both ends. A saver ends when the waiter
// has gone, however it went (killed, out of memory, a logout that ended it first), rather
// than stay over the screens until somebody's input, where a new waiter would start another
// over it; and it tells the waiter whether it has the keyboard.
class ParentWatch
{
public:
    // Marks the environment of a child that is to end when this process ends.
    static void markChild(QProcessEnvironment &environment);
    // In a marked child: asks to be ended by SIGTERM when its parent ends, as early as it
    // can; false where the parent has gone already.
    static bool followParent();

    // A saver's own input rules hold only while it has the keyboard: a compositor may leave
    // the focus where it was as the saver's windows map, a window that opens later may take
    // it, and on Wayland only the saver can know. In a marked child, once the application
    // exists: says on the standard output whether one of its windows has the keyboard, or
    // at once that it has, where its windows take it whatever else shows (a layer surface
    // that takes the keyboard alone, of which Qt's Wayland plugin says nothing).
    static void reportKeyboard(bool takenAlone);
    // In the parent: what the child said last of its keyboard, if it said anything since.
    static std::optional<bool> keyboardReported(QIODevice &child);
};
