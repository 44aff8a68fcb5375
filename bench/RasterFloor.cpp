#include "RasterFloor.h"

RasterFloor::RasterFloor(const QVector<QRegion> &areas)
    : QWidget(nullptr, Qt::FramelessWindowHint)
    , m_areas(areas)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void RasterFloor::frame()
{
    if (m_areas.isEmpty())
        return;
    update(m_areas.at(m_next));
    m_next = (m_next + 1) % m_areas.size();
}

void RasterFloor::paintEvent(QPaintEvent *)
{
}
