#pragma once

#include <QDBusMessage>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

// What the idle mode hears, for those who want to follow it
// (QT_LOGGING_RULES="pellorin.idle.debug=true").
Q_DECLARE_LOGGING_CATEGORY(idleLog)

// When nobody has touched keyboard or mouse for a while, as the desktop knows it, and when
// somebody does again: through GNOME's idle monitor, or KDE Frameworks' KIdleTime, which
// speaks Wayland's idle protocols and X11's, each in a file of its own. Programs that ask the
// desktop not to go idle (a film that plays, a talk) keep it from being idle.
class IdleWatch : public QObject
{
    Q_OBJECT

public:
    // The watch of this desktop; none where it has no way to tell, and then what it lacks.
    static std::unique_ptr<IdleWatch> ofThisDesktop(QString *lacking);

    // From now on says idle() each time nobody has touched keyboard or mouse for that long,
    // and active() the next time somebody does after each.
    virtual void watch(int milliseconds) = 0;
    // Programs that keep the desktop from going idle beyond those it knows of itself; whoever
    // holds them says when they change, through inhibitorsChanged().
    void alsoHeldWhile(std::function<bool()> held) { m_alsoHeld = std::move(held); }

public slots:
    // Asked when the desktop goes idle, and whenever the programs that keep it from being so
    // change: idle() once the last lets go, held() when one starts while it is idle.
    void inhibitorsChanged();

signals:
    void idle();
    void active();
    void held();
    // The desktop can no longer say (the bus to it broke), for that reason: it never will.
    void lost(const QString &reason);

protected:
    static std::unique_ptr<IdleWatch> ofGnome(QString *lacking);
    static std::unique_ptr<IdleWatch> ofKIdleTime(QString *lacking);

    // Whether the session names a bus: asked for one it does not name, D-Bus would start one.
    static bool hasSessionBus();
    // The desktop's answer to a call on the session bus, of an object whose interface is
    // named after its service.
    static QDBusMessage ask(const QString &service, const QString &path, const QString &method,
                            const QVariantList &arguments = {});

    // What the desktop itself knows of programs that keep it from going idle (a film, a
    // talk), asked when it goes idle and whenever they change.
    virtual bool inhibited() const = 0;
    // Told by each watch: nobody has touched anything for the time given; somebody has since;
    // the programs that keep the desktop from going idle have changed.
    void wentIdle();
    void cameBack();

private:
    bool isHeld() const { return (m_alsoHeld && m_alsoHeld()) || inhibited(); }

    std::function<bool()> m_alsoHeld;
    enum class State { Active, Idle, HeldIdle };
    // HeldIdle: idle, but a program keeps the desktop from being so.
    State m_state = State::Active;
};
