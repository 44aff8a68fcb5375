#pragma once

#include "VirtualInput.h"
#include "Desktop.h"

// KDE's compositor on its virtual backend (tests/sessions/with-kwin.sh): keys and the pointer through
// its fake input, pictures of its outputs through its ScreenShot2 interface, outputs switched
// off and on and scaled as Plasma's display settings do it (kscreen-doctor). Its outputs keep
// the size they started with.
class KWinDesktop : public Desktop
{
public:
    QString name() const override { return QStringLiteral("kwin"); }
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
    bool setScale(const QString &output, qreal scale) override;

private:
    VirtualInput m_input;
};
