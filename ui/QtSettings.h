#pragma once

#include "platform/HostWindow.h"

#include <QDate>
#include <QDialog>
#include <memory>

class QtStick;
class QWindow;

// The settings dialog: count and colour of the sticks, shown at once in a live scene and
// written to the settings file when the dialog goes away, however it was closed.
class QtSettings : public QDialog
{
    Q_OBJECT

public:
    // How often a dialog shown over a host window checks that the host is still there.
    static constexpr int ownerCheckMs = 1000;

    explicit QtSettings(QWidget *parent = nullptr);
    ~QtSettings() override;

    // Runs the dialog as the program's only window, owned by the host window that the
    // handle names, if any; returns the exit code.
    static int run(const QString &ownerHandleText = QString());

    // Shows the dialog as a window of the host's: above it, centred over it, and the host
    // kept from input until the dialog closes.
    void showOver(const HostWindow &owner);

    // Saves the settings as the dialog closes, however it is closed; a failed save is
    // reported while the dialog is still there.
    void done(int result) override;

    QDate buildDate() const;

    // The date in the compiler's build-date form ("Apr  5 2021"), or an invalid date.
    static QDate parseBuildDate(const QString &text);
    static QString buildLine(const QDate &built, const QDate &today);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QtStick *m_preview = nullptr;
    // Drawn by its raster view, the scene itself stays out of the dialog's window, which
    // would otherwise be composed with OpenGL.
    std::unique_ptr<QtStick> m_rasterScene;
    HostWindow m_owner;
    std::unique_ptr<QWindow> m_ownerWindow;
    bool m_saved = false;
};
