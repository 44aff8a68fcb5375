#pragma once

#include "Desktop.h"

#include <QDBusMessage>
#include <QHash>
#include <QObject>

// GNOME's compositor (tests/sessions/with-mutter.sh), or its shell (with-mutter.sh --shell), through
// their own D-Bus interfaces as a remote desktop program uses them: keys, the pointer and
// the clipboard through RemoteDesktop, the pictures of its monitors and of a window alone
// through ScreenCast, whose streams PipeWire carries; the monitors' scales through DisplayConfig.
// Its monitors are fixed and it has no layer shell.
class MutterDesktop : public QObject, public Desktop
{
    Q_OBJECT

public:
    // The compositor's name: mutter, or gnome-shell.
    explicit MutterDesktop(const QString &name);
    ~MutterDesktop() override;

    QString name() const override { return m_name; }
    bool offers(Feature feature) const override;

    QList<Output> outputs() override;
    QImage grab(const QString &output) override;
    QString focusedOutput() override;

    bool type(const QString &key) override;
    bool placePointer(QPoint at) override;
    bool movePointer(int dx, int dy) override;
    bool click() override;
    bool setScale(const QString &output, qreal scale) override;

    QImage recordFocusedWindow() override;
    QByteArray paste(const QString &type, int boundMs = generousMs) override;

private slots:
    void streamAdded(const QDBusMessage &message);

private:
    // A remote desktop, and the casts of the monitors that it moves the pointer over.
    void startSessions();
    // A stream of the screen cast session, once PipeWire carries it: its node.
    quint32 nodeOf(const QString &stream);
    bool notify(const QString &method, const QVariantList &arguments);

    QString m_name;
    QString m_remoteDesktop;
    QString m_screenCast;
    // The stream of each monitor, by its connector.
    QHash<QString, QString> m_monitors;
    QHash<QString, quint32> m_nodes;
};
