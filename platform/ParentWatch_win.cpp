#include "ParentWatch.h"

// Windows' screen-saver host ends its savers itself, and starts no waiter of ours.
void ParentWatch::markChild(QProcessEnvironment &)
{
}

bool ParentWatch::followParent()
{
    return true;
}
