#pragma once

#include <QColor>
#include <QPushButton>

// A push button that shows a colour and lets the user pick another: at a press of any mouse
// button, or when it is clicked otherwise (Space, Return, a screen reader's Press action).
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
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void chooseColor();
    void describeColor();

    QColor m_color;
};
