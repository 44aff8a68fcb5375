/*
 * Chooses the desktop's idle source and turns its raw reports into signals through one state.
 * wentIdle() leaves Active, inhibitorsChanged() moves between Idle and HeldIdle, and cameBack()
 * returns to Active.
 */
#include "IdleWatch.h"

#include <QDBusConnection>

#include <utility>

Q_LOGGING_CATEGORY(idleLog, "pellorin.idle", QtWarningMsg)

// GNOME's own monitor first: mutter offers none of Wayland's idle protocols, and GNOME on
// X11 knows better than X what idle means there (its inhibitors).
std::unique_ptr<IdleWatch> IdleWatch::ofThisDesktop(QString *lacking)
{
    QString noGnome;
    QString noKIdleTime;
    std::unique_ptr<IdleWatch> watch = ofGnome(&noGnome);
    if (!watch)
        watch = ofKIdleTime(&noKIdleTime);
    if (!watch)
        *lacking = noGnome + QStringLiteral("; ") + noKIdleTime;
    return watch;
}

bool IdleWatch::hasSessionBus()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && QDBusConnection::sessionBus().isConnected();
}

QDBusMessage IdleWatch::ask(const QString &service, const QString &path, const QString &method, const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, method);
    call.setArguments(arguments);
    // Blocks until the reply or D-Bus's timeout; a failure comes back as an error message, which
    // callers must check for.
    return QDBusConnection::sessionBus().call(call);
}

void IdleWatch::wentIdle()
{
    m_state = isHeld() ? State::HeldIdle : State::Idle;
    qCDebug(idleLog) << (m_state == State::Idle ? "idle" : "idle, held");
    if (m_state == State::Idle)
        emit idle();
}

void IdleWatch::cameBack()
{
    // Input that ends HeldIdle sends no active(): listeners last heard held(), or nothing at all.
    const State was = std::exchange(m_state, State::Active);
    qCDebug(idleLog) << "active";
    if (was == State::Idle)
        emit active();
}

void IdleWatch::inhibitorsChanged()
{
    // A second inhibitor during HeldIdle compares true with true and changes nothing; the last
    // one's end compares true with false and goes on. Testing Active first spares the bus call in
    // isHeld().
    if (m_state == State::Active || (m_state == State::HeldIdle) == isHeld())
        return;
    m_state = m_state == State::Idle ? State::HeldIdle : State::Idle;
    qCDebug(idleLog) << (m_state == State::Idle ? "idle, let go" : "held");
    if (m_state == State::Idle)
        emit idle();
    else
        emit held();
}
