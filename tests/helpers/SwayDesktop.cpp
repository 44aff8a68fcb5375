/*
 * Answers most desktop requests by passing them to the static helpers of SwayTools, and relative
 * pointer moves and clicks to its own virtual input. The questions about windows are answered
 * here: each takes a fresh snapshot of sway's tree and walks it recursively, so nothing is cached
 * between calls.
 */
#include "SwayDesktop.h"

#include "SwayTools.h"

bool SwayDesktop::offers(Feature feature) const
{
    // A feature newly added to the enum counts as offered until it is excluded here.
    return feature != WindowRecording && feature != Overview;
}

QList<Desktop::Output> SwayDesktop::outputs()
{
    return SwayTools::outputs();
}

QImage SwayDesktop::grab(const QString &output)
{
    return SwayTools::grab(output);
}

// Calls the visit with each node of sway's tree that holds a window, and the output it is on.
template<typename Visit>
static void visitWindows(const QJsonObject &node, const QString &output, Visit visit)
{
    // Only an output node changes the name handed down, so a window gets that of its nearest
    // enclosing output.
    const QString on = node.value("type").toString() == "output" ? node.value("name").toString() : output;
    if (node.contains("pid"))
        visit(node, on);
    // Floating windows hang under a key of their own; a missing key reads as an empty array, which
    // ends the recursion.
    for (const char *children : { "nodes", "floating_nodes" }) {
        for (const QJsonValue &child : node.value(children).toArray())
            visitWindows(child.toObject(), on, visit);
    }
}

QString SwayDesktop::focusedOutput()
{
    // Stays empty when no window has the focus, as on an empty workspace.
    QString focused;
    visitWindows(SwayTools::tree(), QString(), [&](const QJsonObject &window, const QString &output) {
        if (window.value("focused").toBool())
            focused = output;
    });
    return focused;
}

bool SwayDesktop::type(const QString &key)
{
    return SwayTools::type(key);
}

bool SwayDesktop::placePointer(QPoint at)
{
    return SwayTools::command(QString("seat - cursor set %1 %2").arg(at.x()).arg(at.y()));
}

bool SwayDesktop::movePointer(int dx, int dy)
{
    return m_input.move(dx, dy);
}

bool SwayDesktop::click()
{
    return m_input.click();
}

QString SwayDesktop::addOutput(QSize size)
{
    return SwayTools::addOutput(size);
}

bool SwayDesktop::unplug(const QString &output)
{
    return SwayTools::unplug(output);
}

bool SwayDesktop::setMode(const QString &output, QSize size)
{
    return SwayTools::setMode(output, size);
}

bool SwayDesktop::setFrames(const QString &output, bool on)
{
    return SwayTools::setFrames(output, on);
}

bool SwayDesktop::setScale(const QString &output, qreal scale)
{
    return SwayTools::setScale(output, scale);
}

// A window's own pixels lie inside sway's border and title.
QList<Desktop::Window> SwayDesktop::windowsOf(qint64 pid)
{
    QList<Window> found;
    visitWindows(SwayTools::tree(), QString(), [&](const QJsonObject &window, const QString &output) {
        if (qint64(window.value("pid").toDouble()) != pid || !window.value("visible").toBool())
            return;
        // window_rect is relative to the container: (2, 20) in a container at (100, 50) becomes
        // (102, 70).
        const QRect inside = SwayTools::rect(window, "window_rect");
        found.append({ output, inside.translated(SwayTools::rect(window).topLeft()), window.value("fullscreen_mode").toInt() != 0,
                       window.value("focused").toBool(), window.value("app_id").toString() });
    });
    return found;
}
