/*
 * Keeps a table from cookie to the bus name of the caller that took it, and reports when that
 * table stops being empty and when it is empty again. An entry goes when its caller hands it back
 * or leaves the bus; all go at once when another owner takes the service name. Programs on the bus
 * reach the slots only after serve() has registered the object and the name.
 */
#include "IdleInhibitors.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace {
const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
}

IdleInhibitors::IdleInhibitors(QObject *parent)
    : QObject(parent)
{
    m_callers.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&m_callers, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString &caller) {
        m_callers.removeWatchedService(caller);
        // The keys are copied first, because remove() changes the table during the loop.
        const QList<uint> cookies = m_inhibitions.keys();
        for (uint cookie : cookies) {
            if (m_inhibitions.value(cookie) == caller)
                remove(cookie);
        }
    });
}

bool IdleInhibitors::serve()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface *names = bus.interface();
    // The interface is null where the connection to the bus failed.
    if (!names || names->isServiceRegistered(service))
        return false;
    m_callers.setConnection(bus);
    m_name.setConnection(bus);
    m_name.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    m_name.addWatchedService(service);
    connect(&m_name, &QDBusServiceWatcher::serviceOwnerChanged, this, [this](const QString &, const QString &, const QString &owner) {
        // Our own registration is reported here too and must not clear anything. With an empty
        // table there is nothing to release, so no signal goes out.
        if (owner == QDBusConnection::sessionBus().baseService() || m_inhibitions.isEmpty())
            return;
        m_inhibitions.clear();
        emit released();
    });
    // Where callers look for it: the path of the desktops that served it first, and the one
    // named after the interface.
    bus.registerObject(QStringLiteral("/ScreenSaver"), this, QDBusConnection::ExportScriptableSlots);
    bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), this, QDBusConnection::ExportScriptableSlots);
    // The name comes last, so whoever finds it finds the objects already in place. If another
    // program took it since the check above, DontQueueService makes this fail at once and serve()
    // returns false. AllowReplacement is what lets a later service take the name.
    return names->registerService(service, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::AllowReplacement)
        == QDBusConnectionInterface::ServiceRegistered;
}

uint IdleInhibitors::Inhibit(const QString &, const QString &)
{
    // A direct call within the process has no message; its caller is empty, is not watched, and
    // its cookie stays until handed back or the name is lost.
    const QString caller = calledFromDBus() ? message().service() : QString();
    // Cookies are never 0, which some callers take for none.
    do
        ++m_lastCookie;
    while (m_lastCookie == 0 || m_inhibitions.contains(m_lastCookie));
    // Read before the insertion, which would make the table non-empty.
    const bool first = m_inhibitions.isEmpty();
    m_inhibitions.insert(m_lastCookie, caller);
    if (!caller.isEmpty())
        m_callers.addWatchedService(caller);
    if (first)
        emit inhibited();
    return m_lastCookie;
}

void IdleInhibitors::UnInhibit(uint cookie)
{
    // Only the caller that took a cookie hands it back.
    const QString caller = calledFromDBus() ? message().service() : QString();
    if (m_inhibitions.contains(cookie) && m_inhibitions.value(cookie) == caller)
        remove(cookie);
}

void IdleInhibitors::remove(uint cookie)
{
    // An unknown cookie stops here, so released() is not sent for a table that was empty already.
    // With cookies 1 and 2 held, removing 1 is silent and removing 2 sends it.
    if (!m_inhibitions.remove(cookie))
        return;
    if (m_inhibitions.isEmpty())
        emit released();
}
