#include "IdleWatch.h"

// Windows starts its screen saver itself, after the time the user chose.
std::unique_ptr<IdleWatch> IdleWatch::ofThisDesktop(QString *lacking)
{
    *lacking = QStringLiteral("Windows starts its screen saver itself");
    return nullptr;
}
