#include "IdleWatch.h"

#include "DesktopSession.h"

#include <KIdleTime>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusReply>
#include <QDir>
#include <QPluginLoader>

namespace {

const QString agentService = QStringLiteral("org.kde.Solid.PowerManagement.PolicyAgent");
const QString agentPath = QStringLiteral("/org/kde/Solid/PowerManagement/PolicyAgent");
// What the policy agent calls keeping the session from being left (InterruptSession) and the
// screen from changing (ChangeScreenSettings): what KDE Plasma's own locker asks of it.
constexpr uint inhibitsIdle = 1 | 4;

// KIdleTime's idle timeouts, and its one resume that a caller waits for at a time. On Wayland
// it asks the compositor (ext-idle-notify, or KDE's org_kde_kwin_idle), on X11 the X server
// (the SYNC extension's idle counter). The compositor counts Wayland's idle inhibitors
// itself; in KDE Plasma, PowerDevil's policy agent holds those of D-Bus.
class KIdleTimeWatch : public IdleWatch
{
public:
    KIdleTimeWatch()
    {
        KIdleTime *idleTime = KIdleTime::instance();
        connect(idleTime, QOverload<int, int>::of(&KIdleTime::timeoutReached), this, [this](int timeout, int) {
            if (timeout != m_timeout)
                return;
            KIdleTime::instance()->catchNextResumeEvent();
            wentIdle();
        });
        connect(idleTime, &KIdleTime::resumingFromIdle, this, &KIdleTimeWatch::cameBack);
        if (hasSessionBus())
            QDBusConnection::sessionBus().connect(agentService, agentPath, agentService, QStringLiteral("InhibitionsChanged"), this,
                                                  SLOT(inhibitorsChanged()));
    }

    ~KIdleTimeWatch() override
    {
        KIdleTime::instance()->stopCatchingResumeEvent();
        KIdleTime::instance()->removeAllIdleTimeouts();
        if (DesktopSession::isWayland())
            deleteWaylandPlugin();
    }

    void watch(int milliseconds) override { m_timeout = KIdleTime::instance()->addIdleTimeout(milliseconds); }

private:
    bool inhibited() const override
    {
        if (!hasSessionBus())
            return false;
        const QDBusReply<bool> inhibited = ask(agentService, agentPath, QStringLiteral("HasInhibition"), { inhibitsIdle });
        return inhibited.isValid() && inhibited.value();
    }

    // KIdleTime lives until the process's exit, and so does its plugin, which Qt deletes then:
    // the Wayland one would destroy its objects on a connection that Qt has closed. KIdleTime
    // holds its plugin by a guarded pointer, and lets it go. (The X11 one is deleted at exit
    // by a static of its own, and stays.)
    static void deleteWaylandPlugin()
    {
        for (const QString &folder : QCoreApplication::libraryPaths()) {
            const QDir plugins(folder + QStringLiteral("/kf5/org.kde.kidletime.platforms"));
            for (const QString &name : plugins.entryList(QDir::Files)) {
                QPluginLoader plugin(plugins.filePath(name));
                if (plugin.isLoaded())
                    delete plugin.instance();
            }
        }
    }

    int m_timeout = -1;
};

}

std::unique_ptr<IdleWatch> IdleWatch::ofKIdleTime(QString *lacking)
{
    const bool offered = !DesktopSession::isWayland() || DesktopSession::compositorOffers("ext_idle_notifier_v1")
        || DesktopSession::compositorOffers("org_kde_kwin_idle");
    if (!offered) {
        *lacking = QStringLiteral("a Wayland compositor that offers no idle protocol (ext-idle-notify-v1, org_kde_kwin_idle)");
        return nullptr;
    }
    return std::make_unique<KIdleTimeWatch>();
}
