#pragma once

#include <QColor>
#include <QPushButton>

// A push button that shows a colour and lets the user pick another with a mouse press.
class QtPushButtonColor : public QPushButton
{
    Q_OBJECT

public:
    explicit QtPushButtonColor(const QColor &color, QWidget *parent = nullptr);
    ~QtPushButtonColor() override;

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

signals:
    void colorChanged(const QColor &_cPushButton);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};
