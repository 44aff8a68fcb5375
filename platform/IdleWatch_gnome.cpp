#include "IdleWatch.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusServiceWatcher>

namespace {

const QString monitorService = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString monitorPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString sessionService = QStringLiteral("org.gnome.SessionManager");
const QString sessionPath = QStringLiteral("/org/gnome/SessionManager");
// What org.gnome.SessionManager.Inhibit's flags call keeping the session from going idle.
constexpr uint inhibitsIdle = 8;

// mutter's idle monitor: a watch that fires each time the session has been idle for its time,
// and one that fires once at the next input. It knows nothing of inhibitors: gnome-session,
// where it runs, is asked of them. A monitor that comes back (the shell restarted, on X11)
// knows none of the watches of the one before.
class GnomeIdleWatch : public IdleWatch
{
    Q_OBJECT

public:
    GnomeIdleWatch()
        : m_monitor(monitorService, QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForOwnerChange)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.connect(monitorService, monitorPath, monitorService, QStringLiteral("WatchFired"), this, SLOT(fired(uint)));
        for (const QString &change : { QStringLiteral("InhibitorAdded"), QStringLiteral("InhibitorRemoved") })
            bus.connect(sessionService, sessionPath, sessionService, change, this, SLOT(inhibitorsChanged()));
        bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                    QStringLiteral("Disconnected"), this, SLOT(disconnected()));
        // A shell that replaces the one before may take its name over without a gap.
        connect(&m_monitor, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString &, const QString &, const QString &owner) {
                    if (!owner.isEmpty())
                        monitorBack();
                });
    }

    void watch(int milliseconds) override
    {
        m_idleTime = quint64(milliseconds);
        addIdleWatch();
    }

private slots:
    void fired(uint watch)
    {
        if (watch == m_idleWatch) {
            addActiveWatch();
            wentIdle();
        } else if (watch == m_activeWatch) {
            m_activeWatch = 0;
            cameBack();
        }
    }

    void disconnected() { emit lost(QStringLiteral("the session bus, through which GNOME says when it is idle, has gone")); }

private:
    void monitorBack()
    {
        addIdleWatch();
        if (m_activeWatch)
            addActiveWatch();
    }

    void addIdleWatch()
    {
        m_idleWatch = QDBusReply<uint>(ask(monitorService, monitorPath, QStringLiteral("AddIdleWatch"), { m_idleTime })).value();
    }

    void addActiveWatch()
    {
        m_activeWatch = QDBusReply<uint>(ask(monitorService, monitorPath, QStringLiteral("AddUserActiveWatch"))).value();
    }

    bool inhibited() const override
    {
        const QDBusReply<bool> inhibited = ask(sessionService, sessionPath, QStringLiteral("IsInhibited"), { inhibitsIdle });
        return inhibited.isValid() && inhibited.value();
    }

    QDBusServiceWatcher m_monitor;
    quint64 m_idleTime = 0;
    uint m_idleWatch = 0;
    // The watch for the next input, while the session is idle.
    uint m_activeWatch = 0;
};

}

std::unique_ptr<IdleWatch> IdleWatch::ofGnome(QString *lacking)
{
    const bool offered = hasSessionBus() && QDBusConnection::sessionBus().interface()->isServiceRegistered(monitorService);
    if (!offered) {
        *lacking = QStringLiteral("no GNOME idle monitor (%1) on the session bus").arg(monitorService);
        return nullptr;
    }
    return std::make_unique<GnomeIdleWatch>();
}

#include "IdleWatch_gnome.moc"
