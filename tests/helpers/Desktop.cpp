/*
 * Chooses the desktop object for the whole test program from PELLORIN_COMPOSITOR, and holds the
 * answers that a desktop without a feature falls back on. Those change nothing and return an empty
 * name, false, an empty list or a null picture, so a test sees a refusal and not an error. Among
 * these fallbacks paste alone does real work, through wl-paste.
 */
#include "Desktop.h"

#include "Generous.h"
#include "KWinDesktop.h"
#include "MutterDesktop.h"
#include "SwayDesktop.h"
#include "X11Desktop.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QtGlobal>

#include <memory>

Desktop &Desktop::current()
{
    // Made by the first call and kept for later ones, so the variable is read once. MutterDesktop
    // goes through Qt's screens as it is made: the application object has to exist before that
    // call.
    static const std::unique_ptr<Desktop> desktop = [] {
        const QString compositor = qEnvironmentVariable("PELLORIN_COMPOSITOR");
        std::unique_ptr<Desktop> made;
        if (compositor.isEmpty())
            made = std::make_unique<X11Desktop>();
        else if (compositor == QLatin1String("sway"))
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

Desktop::~Desktop() = default;

QList<Desktop::Output> Desktop::screensOfQt()
{
    const qreal factor = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
    QList<Output> found;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect rect = screen->geometry();
        // With a factor of 2, a screen that Qt gives as 960x540 at (1920, 0) comes out as
        // 1920x1080 at (1920, 0).
        found.append({ screen->name(), QRect(rect.topLeft(), (QSizeF(rect.size()) * factor).toSize()) });
    }
    return found;
}

QStringList Desktop::outputNames()
{
    QStringList names;
    for (const Output &output : outputs())
        names << output.name;
    return names;
}

QString Desktop::addOutput(QSize)
{
    return QString();
}

bool Desktop::unplug(const QString &)
{
    return false;
}

bool Desktop::setMode(const QString &, QSize)
{
    return false;
}

bool Desktop::setFrames(const QString &, bool)
{
    return false;
}

bool Desktop::setScale(const QString &, qreal)
{
    return false;
}

QList<Desktop::Window> Desktop::windowsOf(qint64)
{
    return {};
}

QImage Desktop::recordFocusedWindow()
{
    return QImage();
}

QByteArray Desktop::paste(const QString &type, int boundMs)
{
    QProcess paste;
    paste.start(QStringLiteral("wl-paste"), { QStringLiteral("--no-newline"), QStringLiteral("--type"), type });
    // The exit code counts only once the process has ended, so the wait stands first; a wl-paste
    // that could not be started fails there too.
    const bool ended = paste.waitForFinished(boundMs) && paste.exitStatus() == QProcess::NormalExit && paste.exitCode() == 0;
    if (paste.state() != QProcess::NotRunning) {
        paste.kill();
        paste.waitForFinished(generousMs);
    }
    return ended ? paste.readAllStandardOutput() : QByteArray();
}
