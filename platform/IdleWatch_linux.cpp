#include "IdleWatch.h"

// GNOME's own monitor first: mutter offers none of Wayland's idle protocols, and GNOME on
// X11 knows better than X what idle means there (its inhibitors).
std::unique_ptr<IdleWatch> IdleWatch::ofThisDesktop(QString *lacking)
{
    QString noGnome;
    QString noKIdleTime;
    std::unique_ptr<IdleWatch> watch = ofGnome(&noGnome);
    if (!watch)
        watch = ofKIdleTime(&noKIdleTime);
    if (!watch)
        *lacking = noGnome + QStringLiteral("; ") + noKIdleTime;
    return watch;
}
