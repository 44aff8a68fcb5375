#include "QuitOnSignals.h"

// Windows' screen-saver host ends a saver with window messages, which reach the program as
// Qt's own events; no signal is ever sent to it.
QuitOnSignals::QuitOnSignals(QObject *parent)
    : QObject(parent)
{
}

QuitOnSignals::~QuitOnSignals() = default;
