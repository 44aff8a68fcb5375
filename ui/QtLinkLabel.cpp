#include "QtLinkLabel.h"

#include "platform/DesktopSession.h"

#include <QAccessibleWidget>
#include <QDesktopServices>
#include <QFocusEvent>
#include <QUrl>

#include <cmath>

namespace {

// What a screen reader meets: a link named by its text, with its address as its value, which
// its Press action opens.
class LinkAccessible : public QAccessibleWidget
{
public:
    explicit LinkAccessible(QtLinkLabel *label)
        : QAccessibleWidget(label, QAccessible::Link)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return label()->linkText();
        if (t == QAccessible::Value)
            return label()->url();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return QStringList{ pressAction() } + QAccessibleWidget::actionNames(); }

    void doAction(const QString &action) override
    {
        if (action == pressAction())
            QDesktopServices::openUrl(QUrl(label()->url()));
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QtLinkLabel *label() const { return static_cast<QtLinkLabel *>(widget()); }
};

QAccessibleInterface *linkInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("QtLinkLabel") && object && object->isWidgetType())
        return new LinkAccessible(static_cast<QtLinkLabel *>(object));
    return nullptr;
}

}

// The text is set once the label is one, so that a screen reader that asks meanwhile meets
// the link, not a plain label.
QtLinkLabel::QtLinkLabel(const QString &url, const QString &text, QWidget *parent)
    : QLabel(parent)
    , m_url(url)
    , m_linkText(text)
{
    static const bool factoryInstalled = (QAccessible::installFactory(linkInterface), true);
    Q_UNUSED(factoryInstalled)
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    setOpenExternalLinks(true);
    showLink();
}

QtLinkLabel::~QtLinkLabel() = default;

// A label takes the focus before its link does: coming by Tab or Shift+Tab, the focus goes on
// to the link, so that the stop shows where it is.
void QtLinkLabel::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        focusNextPrevChild(true);
}

// From its link the focus leaves the label, either way: Qt's label would stop on itself again,
// with no link in focus, before the previous control.
bool QtLinkLabel::focusNextPrevChild(bool next)
{
    return hasSelectedText() ? QFrame::focusNextPrevChild(next) : QLabel::focusNextPrevChild(next);
}

// Another scheme chosen while the dialog is open gives the link its colour anew.
void QtLinkLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showLink();
}

// In the system's link colour where it can be read on the label's background; where it cannot
// (a high-contrast or dark scheme that keeps the usual dark blue), in the text's colour, still
// underlined.
void QtLinkLabel::showLink()
{
    const QColor background = palette().color(backgroundRole());
    const QColor link = DesktopSession::linkColor();
    const QColor shown = contrast(link, background) >= readableContrast ? link : palette().color(foregroundRole());
    setText(QStringLiteral("<a href=\"%1\" style=\"color: %2\">%3</a>").arg(m_url, shown.name(), m_linkText));
}

// The contrast ratio of two colours, from 1 (the same) to 21 (black and white), as the Web's
// accessibility guidelines reckon it: readable text has at least 4.5.
qreal QtLinkLabel::contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto linear = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}
