#include "QtPushButtonColor.h"

#include <QColorDialog>
#include <QPainter>

QtPushButtonColor::QtPushButtonColor(const QColor &color, QWidget *parent)
    : QPushButton(parent)
    , m_color(color)
{
}

QtPushButtonColor::~QtPushButtonColor() = default;

void QtPushButtonColor::setColor(const QColor &color)
{
    m_color = color;
    update();
}

// Any mouse button opens the dialog; keyboard activation does not.
void QtPushButtonColor::mousePressEvent(QMouseEvent *event)
{
    QPushButton::mousePressEvent(event);

    QColorDialog dialog(m_color, this);
    dialog.adjustSize();
    if (dialog.exec()) {
        m_color = dialog.currentColor();
        emit colorChanged(m_color);
    }
}

// The colour fills the face, leaving a rim of the ordinary button around it.
void QtPushButtonColor::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);

    const int mx = qRound(logicalDpiX() / 20.0) + 1;
    const int my = qRound(logicalDpiY() / 20.0) + 1;
    QPainter painter(this);
    painter.fillRect(rect().adjusted(mx, my, -mx, -my), m_color);
}
