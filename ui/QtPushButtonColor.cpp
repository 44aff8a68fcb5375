#include "QtPushButtonColor.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QPainter>

QtPushButtonColor::QtPushButtonColor(const QColor &color, QWidget *parent)
    : QPushButton(parent)
    , m_color(color)
{
    connect(this, &QPushButton::clicked, this, &QtPushButtonColor::chooseColor);
    describeColor();
}

QtPushButtonColor::~QtPushButtonColor() = default;

void QtPushButtonColor::setColor(const QColor &color)
{
    m_color = color;
    describeColor();
    update();
}

// A screen reader says the colour the face shows, and says it again when it changes.
void QtPushButtonColor::describeColor()
{
    setAccessibleDescription(m_color.name());
}

// Return opens the dialog too, where a dialog's buttons would otherwise take it for the
// default button's.
void QtPushButtonColor::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->modifiers().testFlag(Qt::AltModifier)) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

// Any mouse button opens the dialog, at its press; the release that follows clicks nothing.
void QtPushButtonColor::mousePressEvent(QMouseEvent *event)
{
    QPushButton::mousePressEvent(event);
    setDown(false);
    chooseColor();
}

void QtPushButtonColor::chooseColor()
{
    QColorDialog dialog(m_color, this);
    dialog.adjustSize();
    if (dialog.exec()) {
        setColor(dialog.currentColor());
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
