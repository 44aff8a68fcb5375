#pragma once

#include "platform/HostWindow.h"
#include "scene/QtStick.h"

#include <QAbstractNativeEventFilter>
#include <QBasicTimer>

#include <functional>

// The scene inside the preview pane of another program's window: it covers the pane's
// client area, rests while the pane is hidden, and ends the program as soon as the pane
// has gone.
class QtPreview : public QtStick, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // How long the preview waits for its pane to exist before it gives up.
    static constexpr int paneWaitMs = 5000;
    // How often the pane is looked for while the preview waits for it.
    static constexpr int paneSearchMs = 50;
    // How often the preview checks that its pane is still there.
    static constexpr int paneCheckMs = 1000;
    // The size of the usual preview pane, for a pane whose size cannot be read.
    static constexpr QSize fallbackSize() { return QSize(152, 112); }

    explicit QtPreview(const HostWindow &pane, QWidget *parent = nullptr);
    ~QtPreview() override;

    // Makes the preview the pane's child; false when the pane refuses it.
    bool adopt();

    // Runs the preview inside the pane until the pane is gone; returns the exit code, 1
    // when there is no pane to live in.
    // The scene may be adjusted for this run before it shows.
    static int run(const QString &hostHandleText, const std::function<void(QtStick &)> &adjust = {});

    // Waits, with the event loop running, until the pane exists or the wait is over.
    static bool waitForPane(const HostWindow &pane);

protected:
    void timerEvent(QTimerEvent *event) override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, NativeEventResult *result) override;

private:
    void followPane(const HostWindow::State &pane);
    void endWithPane();

    HostWindow m_pane;
    QBasicTimer m_paneCheck;
};
