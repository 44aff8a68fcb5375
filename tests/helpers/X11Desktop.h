#pragma once

#include "Desktop.h"
#include "XTools.h"

// An X server (tests/sessions/with-xvfb.sh): its screens as Qt has them, pictures of them, and input
// through XTEST. Its screens stay as the server started.
class X11Desktop : public Desktop
{
public:
    QString name() const override { return QStringLiteral("x11"); }
    bool offers(Feature) const override { return false; }

    QList<Output> outputs() override;
    QImage grab(const QString &output) override;
    QString focusedOutput() override;

    bool type(const QString &key) override;
    bool placePointer(QPoint at) override;
    bool movePointer(int dx, int dy) override;
    bool click() override;

private:
    XTools m_x;
    QPoint m_pointer;
};
