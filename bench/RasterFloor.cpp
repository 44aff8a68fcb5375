#include "RasterFloor.h"

RasterFloor::RasterFloor()
    : QWidget(nullptr, Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void RasterFloor::replay(const QVector<QRegion> &areas)
{
    m_areas = areas;
    m_next = 0;
}

// The floor may be given a frame or two more than the round it replays had; they repaint the
// last area again, a frame like the others, rather than the whole window the round began with.
void RasterFloor::frame()
{
    if (m_areas.isEmpty())
        return;
    update(m_areas.at(m_next));
    m_next = qMin(m_next + 1, m_areas.size() - 1);
}

void RasterFloor::paintEvent(QPaintEvent *)
{
}
