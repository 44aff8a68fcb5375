#include "LayerShell.h"

// Windows has no layer shell, and Debian 12 has LayerShellQt for Qt 5 only.
bool LayerShell::isAvailable()
{
    return false;
}

bool LayerShell::isOffered()
{
    return false;
}

void LayerShell::use()
{
}

void LayerShell::place(QWindow *, Layer, QScreen *)
{
}
