#pragma once

#include <QLineF>
#include <QTransform>
#include <QVector>
#include <QWidget>

#include <array>
#include <vector>

class QtStick;

// The scene drawn by Qt's raster painter, for computers whose OpenGL cannot draw it or
// draws on the main processor: each stick a smoothed one-pixel line through its position at
// its angle, black at both ends and in its colour at the centre, on black, as the OpenGL
// picture shows it. The scene keeps the sticks, their motion and the clock, and runs the
// frames; this widget takes the user's input on to the scene. A frame repaints only where
// sticks were and where they are now, and there touches only the pixels of the sticks.
class QtStickRaster : public QWidget
{
    Q_OBJECT

public:
    explicit QtStickRaster(QtStick *scene);

    QtStick *scene() const { return m_scene; }

    // One frame: reads the scene's clock, places every stick for that reading, moves the
    // sticks on, and repaints what changed.
    void frame();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // A stick as one frame shows it, in this widget's coordinates.
    struct Placed
    {
        QLineF ends;
        QRect bounds;
    };

    // Where the last frame was drawn: an image of the window's, at that size, through that
    // transformation. While it stays the same, the window keeps the last frame's pixels.
    struct Kept
    {
        const uchar *pixels = nullptr;
        QSize size;
        QTransform toCanvas;
        bool operator==(const Kept &other) const
        {
            return pixels == other.pixels && size == other.size && toCanvas == other.toCanvas;
        }
        bool operator!=(const Kept &other) const { return !(*this == other); }
    };

    // An image's pixels, row after row, as a frame writes them.
    struct Canvas
    {
        explicit Canvas(QImage &image)
            : pixels(reinterpret_cast<QRgb *>(image.bits()))
            , perRow(image.bytesPerLine() / qsizetype(sizeof(QRgb)))
        {
        }
        // Sets every pixel of the area, which lies within the image, to the colour.
        void fill(const QRect &area, QRgb colour) const;

        QRgb *pixels;
        qsizetype perRow;
    };

    // Which cells of a coarse grid over the widget the sticks of a frame cross.
    struct Cells
    {
        int columns = 0;
        int rows = 0;
        std::vector<char> crossed;

        void reset(const QSize &size);
        void markAlong(const QLineF &line);
        void add(const Cells &other);
        bool sameSize(const Cells &other) const { return columns == other.columns && rows == other.rows; }
    };

    QRegion placeSticks();
    QRegion areaOf(const Cells &cells);
    void placeDrawing(const QTransform &toCanvas);
    void paintPicture(const QRect &area);
    void eraseAndDraw(const Canvas &canvas, const QRect &clip) const;
    void setColour(QRgb colour);
    void drawStick(const Canvas &canvas, const QRect &clip, const QLineF &ends) const;

    QtStick *m_scene;
    QVector<Placed> m_placed;
    // The cells that the sticks of the last frame cross, and those of this one. Both, and the
    // pieces of a frame's area, are kept from frame to frame so as not to be made anew.
    Cells m_crossed;
    Cells m_crossing;
    QVector<QRect> m_pieces;
    // The sticks of the last frame and of this one, in the image's pixels.
    QVector<Placed> m_drawn;
    QVector<Placed> m_drawing;
    Kept m_kept;
    QRgb m_colour = 0;
    // The colour over black, for each light from none to full, in 256ths.
    std::array<QRgb, 257> m_overBlack = {};
};
