#pragma once

#include "VirtualInput.h"
#include "Desktop.h"

// sway, nested in another sway (tests/sessions/with-sway.sh): seen through its IPC and grim, driven
// through wtype and a virtual pointer; its outputs are windows of the outer sway, which plug
// in, unplug, change their mode and power down as those windows come, go, resize and hide.
class SwayDesktop : public Desktop
{
public:
    QString name() const override { return QStringLiteral("sway"); }
    bool offers(Feature feature) const override;

    QList<Output> outputs() override;
    QImage grab(const QString &output) override;
    QString focusedOutput() override;

    bool type(const QString &key) override;
    bool placePointer(QPoint at) override;
    bool movePointer(int dx, int dy) override;
    bool click() override;

    QString addOutput(QSize size) override;
    bool unplug(const QString &output) override;
    bool setMode(const QString &output, QSize size) override;
    bool setFrames(const QString &output, bool on) override;
    bool setScale(const QString &output, qreal scale) override;
    QList<Window> windowsOf(qint64 pid) override;

private:
    VirtualInput m_input;
};
