#pragma once

#include <QDBusContext>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QObject>
#include <QString>

// Where nobody in the session answers org.freedesktop.ScreenSaver (a bare X11 session, a
// wlroots compositor), the waiter does, so that the browsers and players that ask it not to
// go idle while a film plays or a call lasts are heard. An inhibition lasts until its cookie is
// handed back or its caller leaves the bus. A desktop's own service that starts later takes
// the name over.
class IdleInhibitors : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    explicit IdleInhibitors(QObject *parent = nullptr);

    // Serves the name on the session bus, where it has no owner yet; false where it has.
    bool serve();
    bool isInhibited() const { return !m_inhibitions.isEmpty(); }

public slots:
    // The application's name and its reason are for people; the caller is known by its
    // connection.
    Q_SCRIPTABLE uint Inhibit(const QString &application, const QString &reason);
    Q_SCRIPTABLE void UnInhibit(uint cookie);

signals:
    // The first inhibition began, and the last one ended.
    void inhibited();
    void released();

private:
    void remove(uint cookie);

    // The caller of each cookie.
    QHash<uint, QString> m_inhibitions;
    uint m_lastCookie = 0;
    QDBusServiceWatcher m_callers;
    // Whoever holds the name: a service that takes it over hears the callers from then on,
    // and their cookies would never come back here.
    QDBusServiceWatcher m_name;
};
