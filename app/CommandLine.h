#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

// What the screen-saver host asked for. Windows' rule: the mode letter is the second
// character of the first argument; a preview also names the host's pane, and the settings
// dialog may name the host window that owns it. X11 hosts speak in options instead
// (-root, -window-id ID, -count N, -color C), and so do Wayland's idle daemons and lockers,
// which start programs that draw layer surfaces (-layer overlay|background), and so does the
// program where it waits for the desktop to go idle itself (-idle SECONDS) and then shows the
// saver (-fullscreen, or a layer): on X11 and Wayland an argument that starts with a dash and
// two letters makes the whole command line one of options.
class CommandLine
{
public:
    // Hack: the scene in a window the host names (or the screen saver's window, or the
    // root window), which the host alone ends. Layer: the scene as a layer surface on every
    // output of a Wayland session. Idle: waits for the desktop to be idle, then shows the
    // saver, again and again. Usage: options that cannot be read. Help and Version: what
    // the program does and which release it is, for a person at a terminal.
    enum Mode { Settings, Saver, Preview, Hack, Layer, Idle, Usage, Help, Version };
    enum Conventions { WindowsOnly, WithX11Options };

    // The conventions of the screen-saver hosts of the system the program runs on.
    static Conventions nativeConventions();

    explicit CommandLine(const QStringList &arguments, Conventions conventions = nativeConventions());

    Mode mode() const { return m_mode; }
    // The handle text of the pane, the owner or the hack's window; empty when none was given.
    QString hostHandle() const { return m_hostHandle; }
    // The stick count and colour given for this run, as written; empty when not given.
    QString count() const { return m_count; }
    QString color() const { return m_color; }
    // The same where they can be read: a count from 1 to the most a scene draws, a colour
    // Qt knows by name or by #rrggbb; none where not given, or unreadable.
    std::optional<int> countValue() const;
    std::optional<QColor> colorValue() const;
    // The layer asked for, "overlay" or "background"; empty but in Layer mode.
    QString layer() const { return m_layer; }
    // The idle time asked for, as written; empty but in Idle mode.
    QString idleTime() const { return m_idleTime; }

    static QString usage();
    // The usage and a line for each mode.
    static QString help();
    // "Pellorin 1.0.0".
    static QString version();

private:
    void readWindowsRule(const QStringList &arguments);
    void readOptions(const QStringList &arguments);

    Mode m_mode = Settings;
    QString m_hostHandle;
    QString m_count;
    QString m_color;
    QString m_layer;
    QString m_idleTime;
};
