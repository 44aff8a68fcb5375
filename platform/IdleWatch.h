#pragma once

#include <QObject>
#include <QString>

#include <memory>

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

signals:
    void idle();
    void active();
    // The desktop can no longer say (the bus to it broke), for that reason: it never will.
    void lost(const QString &reason);

protected:
    static std::unique_ptr<IdleWatch> ofGnome(QString *lacking);
    static std::unique_ptr<IdleWatch> ofKIdleTime(QString *lacking);

    // What the desktop itself knows of programs that keep it from going idle (a film, a
    // talk), asked when it goes idle and whenever they change.
    virtual bool inhibited() const = 0;
    // Told by each watch: nobody has touched anything for the time given; somebody has since;
    // the programs that keep the desktop from going idle have changed.
    void wentIdle();
    void cameBack();

protected slots:
    void inhibitorsChanged();

private:
    enum class State { Active, Idle, HeldIdle };
    // HeldIdle: idle, but a program keeps the desktop from being so.
    State m_state = State::Active;
};
