// A stand-in for KDE Plasma's PowerDevil policy agent, which cannot run without the rest of
// Plasma: it owns org.kde.Solid.PowerManagement.PolicyAgent on the session bus and speaks its
// interface as far as an idle daemon asks it (HasInhibition, InhibitionsChanged). It starts
// with one inhibition of the screen; the line "release" on its input ends it and "inhibit"
// starts it again. It prints "ready" once it owns the name, and "done" after each change.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QSocketNotifier>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

const QString service = QStringLiteral("org.kde.Solid.PowerManagement.PolicyAgent");
const QString path = QStringLiteral("/org/kde/Solid/PowerManagement/PolicyAgent");
// PowerDevil's ChangeScreenSettings.
constexpr uint screenSettings = 4;

// An inhibition as the agent tells of it: the application and its reason.
struct Inhibition
{
    QString application;
    QString reason;
};

QDBusArgument &operator<<(QDBusArgument &argument, const Inhibition &inhibition)
{
    argument.beginStructure();
    argument << inhibition.application << inhibition.reason;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Inhibition &inhibition)
{
    argument.beginStructure();
    argument >> inhibition.application >> inhibition.reason;
    argument.endStructure();
    return argument;
}

}

Q_DECLARE_METATYPE(Inhibition)

class PolicyAgent : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.Solid.PowerManagement.PolicyAgent")

public:
    void set(bool inhibiting)
    {
        m_inhibiting = inhibiting;
        QDBusMessage changed = QDBusMessage::createSignal(path, service, QStringLiteral("InhibitionsChanged"));
        QList<Inhibition> added;
        QStringList removed;
        if (inhibiting)
            added << Inhibition{ QStringLiteral("policyagent"), QStringLiteral("a film") };
        else
            removed << QStringLiteral("policyagent");
        changed << QVariant::fromValue(added) << removed;
        QDBusConnection::sessionBus().send(changed);
    }

public slots:
    Q_SCRIPTABLE bool HasInhibition(uint types) { return m_inhibiting && (types & screenSettings); }

private:
    bool m_inhibiting = true;
};

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    qDBusRegisterMetaType<Inhibition>();
    qDBusRegisterMetaType<QList<Inhibition>>();
    PolicyAgent agent;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(path, &agent, QDBusConnection::ExportScriptableSlots) || !bus.registerService(service)) {
        std::fprintf(stderr, "policyagent: cannot serve %s\n", qPrintable(service));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            QCoreApplication::quit();
            return;
        }
        agent.set(line == "inhibit");
        std::printf("done\n");
        std::fflush(stdout);
    });
    return QCoreApplication::exec();
}

#include "policyagent.moc"
