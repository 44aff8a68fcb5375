/*
 * Presents an X server to the tests as a desktop, passing pictures, focus and input to one XTools
 * connection. Screens are named by their place in Qt's list, and that name ties the listing to
 * grabbing and to the focus lookup. The pointer's position is remembered here, not asked of the
 * server.
 */
#include "X11Desktop.h"

#include <QHash>

QList<Desktop::Output> X11Desktop::outputs()
{
    QList<Output> outputs;
    const QList<QRect> screens = XTools::screens();
    for (int screen = 0; screen < screens.size(); ++screen)
        outputs << Output{ QStringLiteral("screen-%1").arg(screen), screens.at(screen) };
    return outputs;
}

QImage X11Desktop::grab(const QString &output)
{
    for (const Output &known : outputs()) {
        if (known.name == output)
            return m_x.grabScreen(known.rect);
    }
    return QImage();
}

QString X11Desktop::focusedOutput()
{
    const QRect focused = m_x.geometry(m_x.focus());
    for (const Output &output : outputs()) {
        if (output.rect.contains(focused.center()))
            return output.name;
    }
    return QString();
}

bool X11Desktop::type(const QString &key)
{
    static const QHash<QString, quint8> keycodes = {
        { QStringLiteral("a"), XTools::keyA },
        { QStringLiteral("s"), XTools::keyS },
        { QStringLiteral("Escape"), XTools::keyEscape },
        { QStringLiteral("Return"), XTools::keyReturn },
    };
    if (!keycodes.contains(key))
        return false;
    m_x.key(keycodes.value(key));
    return true;
}

bool X11Desktop::placePointer(QPoint at)
{
    m_pointer = at;
    m_x.moveMouse(at.x(), at.y());
    return true;
}

bool X11Desktop::movePointer(int dx, int dy)
{
    // Adds to the last placement, which starts at (0, 0): a move by (5, -3) after placing at (10,
    // 10) goes to (15, 7).
    return placePointer(m_pointer + QPoint(dx, dy));
}

bool X11Desktop::click()
{
    m_x.click(1);
    return true;
}
