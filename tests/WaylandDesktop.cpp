/*
 * Picks the one desktop object a test process talks to, from the session's environment, and holds
 * the answers shared between compositors. The optional operations here do nothing and return a
 * failure value: an empty name, false, an empty list or a null picture. Output names and the
 * clipboard work the same way everywhere, through outputs() and through wl-paste.
 */
#include "WaylandDesktop.h"

#include "Generous.h"
#include "KWinDesktop.h"
#include "MutterDesktop.h"
#include "SwayDesktop.h"

#include <QProcess>
#include <QtGlobal>

#include <memory>

WaylandDesktop &WaylandDesktop::current()
{
    // Made on the first call and kept until the process exits, so a later change of the variable
    // has no effect.
    static const std::unique_ptr<WaylandDesktop> desktop = [] {
        const QString compositor = qEnvironmentVariable("PELLORIN_COMPOSITOR");
        std::unique_ptr<WaylandDesktop> made;
        // Names must match exactly; an unset variable matches none and ends in qFatal, which
        // aborts, so a null desktop is never returned.
        if (compositor == QLatin1String("sway"))
            made = std::make_unique<SwayDesktop>();
        else if (compositor == QLatin1String("mutter") || compositor == QLatin1String("gnome-shell"))
            made = std::make_unique<MutterDesktop>(compositor);
        else if (compositor == QLatin1String("kwin"))
            made = std::make_unique<KWinDesktop>();
        else
            qFatal("PELLORIN_COMPOSITOR names no desktop the tests know: \"%s\"", qPrintable(compositor));
        return made;
    }();
    return *desktop;
}

WaylandDesktop::~WaylandDesktop() = default;

QStringList WaylandDesktop::outputNames()
{
    QStringList names;
    for (const Output &output : outputs())
        names << output.name;
    return names;
}

QString WaylandDesktop::addOutput(QSize)
{
    return QString();
}

bool WaylandDesktop::unplug(const QString &)
{
    return false;
}

bool WaylandDesktop::setMode(const QString &, QSize)
{
    return false;
}

bool WaylandDesktop::setFrames(const QString &, bool)
{
    return false;
}

QList<WaylandDesktop::Window> WaylandDesktop::windowsOf(qint64)
{
    return {};
}

QImage WaylandDesktop::recordFocusedWindow()
{
    return QImage();
}

QByteArray WaylandDesktop::paste(const QString &type)
{
    QProcess paste;
    paste.start(QStringLiteral("wl-paste"), { QStringLiteral("--no-newline"), QStringLiteral("--type"), type });
    // The wait also fails when wl-paste cannot be started. Output of a run that failed is dropped,
    // so a caller gets complete content or nothing.
    const bool ended = paste.waitForFinished(generousMs) && paste.exitStatus() == QProcess::NormalExit && paste.exitCode() == 0;
    return ended ? paste.readAllStandardOutput() : QByteArray();
}
