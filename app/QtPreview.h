#pragma once

#include "HostWindow.h"
#include "scene/QtStick.h"

// The scene inside the preview pane of another program's window: it covers the pane's
// client area and ends the program as soon as the pane has gone.
class QtPreview : public QtStick
{
    Q_OBJECT

public:
    // How long a shown preview waits for its pane to exist before it gives up.
    static constexpr int paneWaitMs = 5000;
    // The size of the usual preview pane, for a pane whose size cannot be read.
    static constexpr QSize fallbackSize() { return QSize(152, 112); }

    explicit QtPreview(const QString &hostHandleText, QWidget *parent = nullptr);

    // Runs the preview inside the pane until the pane is gone; returns the exit code, 1
    // when the pane never appeared.
    static int run(const QString &hostHandleText);

protected:
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool waitForPane() const;

    HostWindow m_hostWindow;
    bool m_paneFound = false;
};
