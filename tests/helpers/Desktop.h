#pragma once

#include "Generous.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// The desktop session a test runs in (tests/sessions/with-sway.sh, with-mutter.sh, with-kwin.sh, or an
// X server), seen and driven as its user and the desktop's own tools would: the same questions
// put to each compositor, answered through what it offers. What some do not offer, a test asks
// about first.
class Desktop
{
public:
    struct Output
    {
        QString name;
        QRect rect;
    };
    // A window of a program, on the output that shows it; its rectangle holds the window's
    // own pixels.
    struct Window
    {
        QString output;
        QRect rect;
        bool fullScreen = false;
        bool focused = false;
        // The name by which the desktop finds the program's entry and icon.
        QString applicationId;
    };

    enum Feature {
        // Layer surfaces (wlr-layer-shell).
        LayerSurfaces,
        // Outputs that a test plugs in and unplugs.
        OutputsComeAndGo,
        // Outputs of any size, whose mode a test changes.
        OutputModes,
        // Outputs that a test makes ask for no frames, as a monitor that powers down.
        OutputsPowerDown,
        // Outputs whose scale a test sets, integer or fractional.
        OutputScales,
        // A clipboard that a program without a window reads (wl-paste).
        Clipboard,
        // The windows of a process, where they lie and whether they have the focus.
        WindowList,
        // The window with the keyboard focus recorded alone, with its alpha channel.
        WindowRecording,
        // swaylock, which locks the session.
        Locker,
        // GNOME Shell's Activities overview, in which the shell starts.
        Overview,
        // Windows that keep the session from going idle while they show
        // (zwp_idle_inhibit_manager_v1).
        IdleInhibitors,
    };

    // The desktop that the session's script names in PELLORIN_COMPOSITOR; the X server where
    // it names none.
    static Desktop &current();
    virtual ~Desktop();

    virtual QString name() const = 0;
    virtual bool offers(Feature feature) const = 0;

    // The outputs there are, by name, in the compositor's own coordinates (whatever scale the
    // test's own Qt draws at).
    virtual QList<Output> outputs() = 0;
    QStringList outputNames();
    // What the output shows, or a null picture.
    virtual QImage grab(const QString &output) = 0;
    // The output that holds the window with the keyboard focus, or an empty name.
    virtual QString focusedOutput() = 0;

    // Input as from the keyboard and the mouse; a key by its xkb name (a, s, Escape).
    virtual bool type(const QString &key) = 0;
    virtual bool placePointer(QPoint at) = 0;
    virtual bool movePointer(int dx, int dy) = 0;
    virtual bool click() = 0;

    // OutputsComeAndGo: a new output, of that size where the desktop has OutputModes; its
    // name, or an empty one.
    virtual QString addOutput(QSize size);
    virtual bool unplug(const QString &output);
    // OutputModes.
    virtual bool setMode(const QString &output, QSize size);
    // OutputsPowerDown.
    virtual bool setFrames(const QString &output, bool on);
    // OutputScales: the output shows its device pixels at that scale, and its rectangle
    // shrinks by it.
    virtual bool setScale(const QString &output, qreal scale);
    // WindowList: the windows of a process.
    virtual QList<Window> windowsOf(qint64 pid);
    // WindowRecording: the focused window alone, with its alpha, or a null picture.
    virtual QImage recordFocusedWindow();
    // Clipboard: its content of that type, empty when it has none or its program has not
    // given it within the bound.
    virtual QByteArray paste(const QString &type, int boundMs = generousMs);

protected:
    // The outputs as the test's own Qt has them, in the compositor's coordinates: Qt keeps a
    // screen's place where QT_SCALE_FACTOR scales, and divides its size, multiplied back.
    static QList<Output> screensOfQt();
};
