#include "IdleWatch.h"

#include <utility>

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

void IdleWatch::wentIdle()
{
    m_state = inhibited() ? State::HeldIdle : State::Idle;
    if (m_state == State::Idle)
        emit idle();
}

void IdleWatch::cameBack()
{
    const State was = std::exchange(m_state, State::Active);
    if (was == State::Idle)
        emit active();
}

// Idle once the last program lets go; a program that starts while the saver shows ends it,
// as the user would, until it lets go.
void IdleWatch::inhibitorsChanged()
{
    if (m_state == State::Active || (m_state == State::HeldIdle) == inhibited())
        return;
    m_state = m_state == State::Idle ? State::HeldIdle : State::Idle;
    if (m_state == State::Idle)
        emit idle();
    else
        emit active();
}
