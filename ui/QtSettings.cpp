#include "QtSettings.h"

#include "Credits.h"
#include "QtAbout.h"
#include "QtLinkLabel.h"
#include "QtPushButtonColor.h"
#include "scene/QtStick.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QWindow>

QtSettings::QtSettings(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setWindowTitle(tr("Settings"));

    auto *group = new QGroupBox(QLatin1Char(' ') + QCoreApplication::applicationName() + QLatin1Char(' '), this);
    auto *built = new QLabel(buildLine(buildDate(), QDate::currentDate()), group);
    auto *system = new QLabel(tr("Running on %1 using %n threads.", nullptr, QThread::idealThreadCount())
                                  .arg(QSysInfo::prettyProductName()),
                              group);

    if (QtStick::renderer() == QtStick::OpenGL) {
        m_preview = new QtStick(this);
    } else {
        m_rasterScene = std::make_unique<QtStick>();
        m_preview = m_rasterScene.get();
    }

    // Each field is named by its label, as a screen reader says it, and reached with its
    // label's Alt+letter.
    m_preview->face()->setAccessibleName(tr("The sticks, as the saver shows them"));
    auto *countLabel = new QLabel(tr("&Count:"), group);
    auto *count = new QSpinBox(group);
    count->setAccessibleName(tr("Count"));
    countLabel->setBuddy(count);
    count->setAlignment(Qt::AlignRight);
    count->setRange(1, 99);
    count->setValue(m_preview->count());
    connect(count, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int value) { m_preview->setCount(value); });

    auto *colorLabel = new QLabel(tr("C&olor:"), group);
    auto *color = new QtPushButtonColor(m_preview->color(), group);
    color->setAccessibleName(tr("Color"));
    colorLabel->setBuddy(color);
    connect(color, &QtPushButtonColor::colorChanged, this,
            [this](const QColor &chosen) { m_preview->setColor(chosen); });

    auto *groupLayout = new QGridLayout(group);
    groupLayout->addWidget(built, 0, 0, 1, 2);
    groupLayout->addWidget(system, 1, 0, 1, 2);
    groupLayout->addWidget(m_preview->face(), 2, 0, 1, 2);
    groupLayout->addWidget(countLabel, 3, 0);
    groupLayout->addWidget(count, 3, 1);
    groupLayout->addWidget(colorLabel, 4, 0);
    groupLayout->addWidget(color, 4, 1);

    const QString tune = tr("%1 %2 Recommended tune %3 %4", "four notes of music around the words")
                             .arg(QChar(0x2669))
                             .arg(QChar(0x266A))
                             .arg(QChar(0x266B))
                             .arg(QChar(0x266C));
    auto *link = new QtLinkLabel(QLatin1String(Credits::tuneUrl), tune, this);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton));
    connect(ok, &QPushButton::clicked, this, &QWidget::close);

    auto *about = new QPushButton(tr("&About..."), buttons);
    about->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogHelpButton));
    connect(about, &QPushButton::clicked, this, [this] {
        QtAbout dialog(this);
        dialog.exec();
    });
    buttons->addButton(about, QDialogButtonBox::NoRole);

    auto *layout = new QGridLayout(this);
    layout->addWidget(group);
    layout->addWidget(link, 2, 0, Qt::AlignCenter);
    layout->addWidget(buttons);
}

// A dialog that goes without closing (the program ended from outside) still keeps the
// user's choice, quietly: there is no one left to tell.
QtSettings::~QtSettings()
{
    m_owner.setEnabled(true);
    if (!m_saved)
        m_preview->saveSettings();
}

// The user's choice must not vanish silently: when the file cannot be written the user is
// told where it should have gone, and the file that was there is left as it was.
void QtSettings::done(int result)
{
    if (!m_saved) {
        m_saved = true;
        if (!m_preview->saveSettings()) {
            QMessageBox::warning(this, tr("Settings"),
                                 tr("The settings could not be saved to %1.")
                                     .arg(QDir::toNativeSeparators(m_preview->settingsPath())));
        }
    }
    // The owner takes input again before the dialog hides, so that it is the window that
    // becomes active.
    m_owner.setEnabled(true);
    QDialog::done(result);
}

void QtSettings::showOver(const HostWindow &owner)
{
    m_owner = owner;
    m_ownerWindow.reset(QWindow::fromWinId(WId(owner.handle())));
    winId();
    windowHandle()->setTransientParent(m_ownerWindow.get());

    adjustSize();
    const QRect device = owner.screenGeometry();
    const qreal ratio = devicePixelRatioF();
    const QRectF host(QPointF(device.topLeft()) / ratio, QSizeF(device.size()) / ratio);
    move(host.center().toPoint() - rect().center());
    show();
    owner.own(winId());

    // A host that goes (closed, or crashed) takes the dialog with it, as Windows takes the
    // windows a window owns: it closes as the user would close it, and saves.
    auto *ownerCheck = new QTimer(this);
    connect(ownerCheck, &QTimer::timeout, this, [this] {
        if (!m_owner.exists())
            close();
    });
    ownerCheck->start(ownerCheckMs);
}

void QtSettings::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_owner.setEnabled(false);
}

// The program ends with the dialog. (Qt ends it as the last window closes, but Qt 6 counts
// the host's window, which the dialog belongs to, among the program's own.)
int QtSettings::run(const QString &ownerHandleText)
{
    QtSettings settings;
    connect(&settings, &QDialog::finished, qApp, &QCoreApplication::quit);
    const HostWindow owner = HostWindow::fromText(ownerHandleText);
    if (owner.exists())
        settings.showOver(owner);
    else
        settings.show();
    return QApplication::exec();
}

QDate QtSettings::buildDate() const
{
    return parseBuildDate(QStringLiteral(__DATE__));
}

QDate QtSettings::parseBuildDate(const QString &text)
{
    static const QStringList months = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    const QStringList pieces = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pieces.size() != 3)
        return QDate();
    bool dayRead = false;
    bool yearRead = false;
    const int day = pieces.at(1).toInt(&dayRead, 10);
    const int year = pieces.at(2).toInt(&yearRead, 10);
    const int month = months.indexOf(pieces.at(0)) + 1;
    if (!dayRead || !yearRead || month == 0)
        return QDate();
    return QDate(year, month, day);
}

QString QtSettings::buildLine(const QDate &built, const QDate &today)
{
    if (!built.isValid())
        return tr("Build date unknown");
    const qint64 days = today.toJulianDay() - built.toJulianDay();
    // Each language writes a date its own way, in its own words.
    const QString date = QLocale().toString(built, tr("dddd, d MMMM yyyy", "the build date"));
    if (days == 0)
        return tr("Built today, %1").arg(date);
    if (days == 1)
        return tr("Built yesterday, %1").arg(date);
    // A clock set behind the build's date gives a count below zero, which Qt's plural forms
    // do not take.
    if (days < 0)
        return tr("Built on %1, %2 days ago").arg(date).arg(days);
    return tr("Built on %1, %n days ago", nullptr, int(days)).arg(date);
}
