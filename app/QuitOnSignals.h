#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loop with exit code 0 when the process receives SIGTERM, SIGINT or SIGHUP,
// as a screen-saver daemon ends the hacks it runs. The signal handler only writes a byte to
// a socket; the loop reads it between frames.
class QuitOnSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitOnSignals(QObject *parent = nullptr);
    ~QuitOnSignals() override;

private:
    static void handle(int signal);

    QSocketNotifier *m_notifier = nullptr;
};
