#pragma once

#include <QImage>
#include <QPointF>

#include <functional>

// How many pixels of the picture pass the test.
inline int countPixels(const QImage &image, const std::function<bool(QRgb)> &test)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += test(image.pixel(x, y));
    return count;
}

inline bool isLit(QRgb pixel)
{
    return qGray(pixel) > 128;
}

inline bool isGreen(QRgb pixel)
{
    return qGreen(pixel) > 150 && qRed(pixel) < 60 && qBlue(pixel) < 60;
}

inline bool isRed(QRgb pixel)
{
    return qRed(pixel) > 150 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// Sticks are smoothed, multisampled one-pixel lines: a point on one is looked for as the
// brightest pixel around it, in the given channel (qRed, qGreen or qBlue).
inline int brightestNear(const QImage &image, QPointF at, int (*channel)(QRgb))
{
    int brightest = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p(qRound(at.x()) + dx, qRound(at.y()) + dy);
            if (image.rect().contains(p))
                brightest = qMax(brightest, channel(image.pixel(p)));
        }
    return brightest;
}
