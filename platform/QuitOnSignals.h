#pragma once

#include <QObject>

// Ends the event loop with exit code 0 when the process is asked to end by a signal, as a
// screen-saver daemon ends the hacks it runs (SIGTERM, SIGINT or SIGHUP on X11). Windows
// ends its screen savers with window messages instead, which Qt already turns into events.
class QuitOnSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitOnSignals(QObject *parent = nullptr);
    ~QuitOnSignals() override;
};
