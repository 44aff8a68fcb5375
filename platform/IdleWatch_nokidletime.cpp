#include "IdleWatch.h"

// Debian 12 has KDE Frameworks' KIdleTime for Qt 5 only.
std::unique_ptr<IdleWatch> IdleWatch::ofKIdleTime(QString *lacking)
{
    *lacking = QStringLiteral("this build has no KIdleTime, which Wayland's idle protocols and X11's need (Debian 12 has it "
                              "for Qt 5 only)");
    return nullptr;
}
