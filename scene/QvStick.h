#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>
#include <memory>

class QOpenGLBuffer;
class QtStick;

// One stick of a scene: a line strip black at both ends and coloured at its centre, that
// glides along straight legs between random points of the scene while it spins.
class QvStick : public QObject
{
    Q_OBJECT

public:
    QvStick(double offset, const QColor &color, QtStick *scene);
    ~QvStick() override;

    void initialize();
    void restart();
    void paint();
    // Moves the stick on to the scene's clock reading, as paint() does once it has drawn.
    void move();

    double offset() const { return m_offset; }
    double halfLength() const { return m_halfLength; }
    double speed() const { return m_speed; }
    double spin() const { return m_spin; }
    double legStart() const { return m_legStart; }
    double legDuration() const { return m_legDuration; }
    QPointF direction() const { return m_direction; }
    QPointF position() const { return m_position; }
    QPointF origin() const { return m_origin; }
    bool hasBuffers() const { return m_indexCount > 0; }

    QColor color() const { return m_color; }

private:
    void draw();
    QPointF chooseTarget() const;
    void beginLeg(const QPointF &target);

    QtStick *m_scene;
    double m_offset;
    double m_halfLength = 0.0;
    double m_speed = 0.0;
    double m_spin = 0.0;
    double m_legStart = 0.0;
    double m_legDuration = 0.0;
    QColor m_color;
    QPointF m_direction;
    QPointF m_position;
    QPointF m_origin;
    int m_indexCount = 0;
    std::unique_ptr<QOpenGLBuffer> m_colorBuffer;
    std::unique_ptr<QOpenGLBuffer> m_indexBuffer;
    std::unique_ptr<QOpenGLBuffer> m_vertexBuffer;
};
