#pragma once

#include <QLabel>

// A link that opens its address in the user's browser. Tab and Shift+Tab stop on it once, with
// the link itself in focus, where Return opens it; a screen reader reads it as a link; it is
// drawn in the system's link colour, also after the system's colours change.
class QtLinkLabel : public QLabel
{
    Q_OBJECT

public:
    QtLinkLabel(const QString &url, const QString &text, QWidget *parent = nullptr);
    ~QtLinkLabel() override;

    QString url() const { return m_url; }
    QString linkText() const { return m_linkText; }

    static constexpr qreal readableContrast = 4.5;
    static qreal contrast(const QColor &a, const QColor &b);

protected:
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent *event) override;

private:
    void showLink();

    QString m_url;
    QString m_linkText;
};
