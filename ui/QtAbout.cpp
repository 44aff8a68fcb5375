/*
 * Builds the about box entirely in its constructor, a titled group of labels above an OK button,
 * with the widgets owned through Qt's parent chain so that the destructor has nothing to free by
 * hand.
 */
#include "QtAbout.h"

#include "Credits.h"
#include "QtLinkLabel.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

QtAbout::QtAbout(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setWindowTitle(tr("About"));

    auto *group = new QGroupBox(QLatin1Char(' ') + QCoreApplication::applicationName() + QLatin1Char(' '), this);

    auto *author = new QLabel(tr("Written by %1").arg(QStringLiteral("Dr. Brannoc")), group);
    author->setAlignment(Qt::AlignCenter);
    // The label's own font cannot be edited in place, so a copy is changed and set back; family
    // and size stay as they were.
    QFont authorFont = author->font();
    authorFont.setWeight(QFont::Bold);
    author->setFont(authorFont);

    // Which release this is, for whoever reports a problem.
    auto *version = new QLabel(tr("Version %1").arg(QStringLiteral(PELLORIN_VERSION)), group);
    version->setAlignment(Qt::AlignCenter);

    auto *thesis = new QtLinkLabel(QLatin1String(Credits::thesisUrl), QLatin1String(Credits::thesisTitle), group);
    thesis->setAlignment(Qt::AlignCenter);

    // Its parent changes to the group when the group's layout takes it in below.
    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    auto *quotation = new QLabel(tr("\"We can do anything we want to if we stick to it long enough.\""), group);
    quotation->setAlignment(Qt::AlignCenter);
    QFont quotationFont = quotation->font();
    quotationFont.setStyle(QFont::StyleItalic);
    quotation->setFont(quotationFont);

    auto *attribution = new QLabel(QLatin1String(Credits::attribution), group);
    attribution->setAlignment(Qt::AlignCenter);

    // Without a row or column, each widget goes on a new row, so the order of these calls is the
    // order from top to bottom.
    auto *groupLayout = new QGridLayout(group);
    groupLayout->addWidget(author);
    groupLayout->addWidget(version);
    groupLayout->addWidget(thesis);
    groupLayout->addWidget(separator);
    groupLayout->addWidget(quotation);
    groupLayout->addWidget(attribution);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton));
    // This closes the dialog without accepting it, so exec() returns Rejected even after OK.
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    // The box opens with the focus where a key does something that can be seen.
    ok->setDefault(true);
    ok->setFocus();

    auto *layout = new QGridLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);

    // Must follow the layouts: the size fixed here is the one that fits the translated texts in
    // the current fonts.
    adjustSize();
    setFixedSize(size());
}

QtAbout::~QtAbout() = default;
