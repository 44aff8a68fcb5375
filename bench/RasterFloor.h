#pragma once

#include <QRegion>
#include <QVector>
#include <QWidget>

// The floor of a raster frame: repaints, one frame after another, the areas that a round of
// the raster view repainted, in their order, and paints nothing in them. What is left is what
// any widget's frame of those areas costs: Qt's backing store and the X server's copy.
class RasterFloor : public QWidget
{
public:
    RasterFloor();

    // The areas to repaint from the next frame on, from the first.
    void replay(const QVector<QRegion> &areas);
    void frame();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVector<QRegion> m_areas;
    int m_next = 0;
};
