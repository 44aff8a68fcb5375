#pragma once

#include <QString>
#include <QStringList>

// What the screen-saver host asked for: the mode letter is the second character of the
// first argument; a preview also names the host's pane, and the settings dialog may name
// the host window that owns it.
class CommandLine
{
public:
    enum Mode { Settings, Saver, Preview };

    explicit CommandLine(const QStringList &arguments);

    Mode mode() const { return m_mode; }
    QString hostHandle() const { return m_hostHandle; }

private:
    Mode m_mode = Settings;
    QString m_hostHandle;
};
