/*
 * Checks the settings dialog in two ways: as an object in the test's own process, and as the whole
 * program, started by ChildProgram and watched and typed to through XTools. In process, the
 * widgets are found by type and driven with key and mouse events, and the effect is read from the
 * live scene, from a box that ModalAnswer answers, or from the settings file. As a child, the
 * program gets its settings file before it starts; its windows are awaited, a key is sent, and the
 * exit text is awaited before the file is read. cleanup() removes the test's own settings file
 * after each test, so stored values have to be written anew, before the dialog is created.
 */
#include "Generous.h"
#include "Pixels.h"
#include "ChildProgram.h"
#include "LockFiles.h"
#include "ModalAnswer.h"
#include "SceneFixture.h"
#include "TestHost.h"
#include "XTools.h"
#include "scene/QtStick.h"
#include "scene/QtStickRaster.h"
#include "scene/QvStick.h"
#include "ui/Credits.h"
#include "ui/QtAbout.h"
#include "ui/QtLinkLabel.h"
#include "ui/QtPushButtonColor.h"
#include "ui/QtSettings.h"

#include <QAccessible>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QtTest>

class tst_QtSettings : public QObject
{
    Q_OBJECT

public slots:
    // QDesktopServices calls this by its name as a string, so it has to stay a slot that takes one
    // QUrl.
    void openUrl(const QUrl &url) { m_opened.append(url); }

private slots:
    void cleanup();
    void buildLine_data();
    void buildLine();
    void parseBuildDate_data();
    void parseBuildDate();
    void buildDateOfThisBuild();
    void content();
    void storedCount_data();
    void storedCount();
    void typingSendsEveryValue();
    void colourDialog_data();
    void colourDialog();
    void closingSaves_data();
    void closingSaves();
    void aboutIsModal();
    void forScreenReaders();
    void keyboardOrder();
    void linkFollowsThePalette();
    void linkReadableInHighContrast();
    void failedSaveIsReported();
    void settingsMode_data();
    void settingsMode();
    void readOnlyFolder_data();
    void readOnlyFolder();
    void closingWithALock_data();
    void closingWithALock();
    void renamedProgram();
    void hostThatGoes();
    void iconsSharpWhenScaled();

private:
    // A failed write is recorded as a test failure, but QVERIFY returns from this helper alone:
    // the calling test runs on.
    static void writeIni(const QByteArray &content) { QVERIFY(SettingsFile::write(content)); }
    static QtStick *scene(QtSettings &dialog);
    static QSpinBox *spinBox(QtSettings &dialog) { return dialog.findChild<QSpinBox *>(); }
    // Nothing empties this list. keyboardOrder() expects one entry and then two, so it has to
    // remain the one test that opens links through openUrl().
    QList<QUrl> m_opened;
};

// The live scene: the dialog's child where it draws with OpenGL, else behind its raster view.
QtStick *tst_QtSettings::scene(QtSettings &dialog)
{
    if (auto *view = dialog.findChild<QtStickRaster *>())
        return view->scene();
    return dialog.findChild<QtStick *>();
}

void tst_QtSettings::cleanup()
{
    SettingsFile::remove();
}

void tst_QtSettings::buildLine_data()
{
    QTest::addColumn<QDate>("built");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("line");

    const QDate built(2021, 4, 5);
    QTest::newRow("today") << built << QDate(2021, 4, 5) << "Built today, Monday, 5 April 2021";
    QTest::newRow("yesterday") << built << QDate(2021, 4, 6) << "Built yesterday, Monday, 5 April 2021";
    QTest::newRow("ten days") << built << QDate(2021, 4, 15) << "Built on Monday, 5 April 2021, 10 days ago";
    // Only a difference of 0 or 1 day has words of its own. A clock behind the build date gives a
    // negative count, and -1 keeps the plural.
    QTest::newRow("clock behind") << built << QDate(2021, 4, 1) << "Built on Monday, 5 April 2021, -4 days ago";
    QTest::newRow("one day behind") << built << QDate(2021, 4, 4) << "Built on Monday, 5 April 2021, -1 days ago";
    // It is 1826 days to 5 April 2026 (five years, one leap day) and 255 more to 16 December:
    // 2081.
    QTest::newRow("years later") << built << QDate(2026, 12, 16) << "Built on Monday, 5 April 2021, 2081 days ago";
    QTest::newRow("unparseable build date") << QDate() << QDate(2021, 4, 5) << "Build date unknown";
}

void tst_QtSettings::buildLine()
{
    QFETCH(QDate, built);
    QFETCH(QDate, today);
    QFETCH(QString, line);
    QCOMPARE(QtSettings::buildLine(built, today), line);
}

void tst_QtSettings::parseBuildDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");

    // The texts have the form of the compiler's __DATE__, which pads a one-digit day with a space:
    // hence the two spaces.
    QTest::newRow("one-digit day") << "Apr  5 2021" << QDate(2021, 4, 5);
    QTest::newRow("two-digit day") << "Dec 25 2026" << QDate(2026, 12, 25);
    QTest::newRow("January") << "Jan  1 2000" << QDate(2000, 1, 1);
    QTest::newRow("unknown month") << "Foo  5 2021" << QDate();
    QTest::newRow("lower-case month") << "apr  5 2021" << QDate();
    QTest::newRow("day not a number") << "Apr x5 2021" << QDate();
    QTest::newRow("year not a number") << "Apr  5 20x1" << QDate();
    // The three parts are readable here, but the date does not exist. QDate keeps no parts of an
    // invalid date, so the result equals a plain QDate().
    QTest::newRow("no such day") << "Feb 30 2021" << QDate();
    QTest::newRow("missing year") << "Apr  5" << QDate();
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("the compiler's placeholder") << "??? ?? ????" << QDate();
}

void tst_QtSettings::parseBuildDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(QtSettings::parseBuildDate(text), date);
}

void tst_QtSettings::buildDateOfThisBuild()
{
    QtSettings dialog;
    QVERIFY(dialog.buildDate().isValid());
    QVERIFY(dialog.buildDate() <= QDate::currentDate());
    const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    // "Built today", "Built yesterday" and "Built on" share this beginning, while "Build date
    // unknown" lacks it: the label proves that the date was parsed.
    QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel *l) { return l->text().startsWith("Built "); }));
}

void tst_QtSettings::content()
{
    QtSettings dialog;
    QCOMPARE(dialog.windowTitle(), QString("Settings"));
    // The flags are compared as a whole, so an additional close or help button in the title bar
    // fails here.
    QCOMPARE(dialog.windowFlags(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    // The title is the running program's name between two spaces, which here is the name of the
    // test.
    QCOMPARE(dialog.findChild<QGroupBox *>()->title(), QString(" tst_qtsettings "));

    const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    QStringList texts;
    for (QLabel *label : labels)
        texts.append(label->text());
    const QString system = QString("Running on %1 using %2 threads.")
                               .arg(QSysInfo::prettyProductName())
                               .arg(QThread::idealThreadCount());
    QVERIFY2(texts.contains(system), qPrintable(texts.join('|')));
    QVERIFY(texts.contains("&Count:"));
    QVERIFY(texts.contains("C&olor:"));

    // The address is escaped, as its dots would otherwise match any character. The colour is left
    // open to any six lower-case hex digits, because it depends on the palette.
    const QRegularExpression tune(QString::fromUtf8("^<a href=\"%1\" style=\"color: #[0-9a-f]{6}\">\u2669 \u266a Recommended tune \u266b \u266c</a>$")
                                      .arg(QRegularExpression::escape(Credits::tuneUrl)));
    auto link = std::find_if(labels.begin(), labels.end(), [&](QLabel *l) { return tune.match(l->text()).hasMatch(); });
    QVERIFY(link != labels.end());
    QCOMPARE((*link)->textFormat(), Qt::RichText);
    QCOMPARE((*link)->textInteractionFlags(), Qt::TextBrowserInteraction);
    // With this set the label hands the address to QDesktopServices, which is where
    // keyboardOrder() catches it.
    QVERIFY((*link)->openExternalLinks());

    QSpinBox *count = spinBox(dialog);
    QCOMPARE(count->minimum(), 1);
    QCOMPARE(count->maximum(), 99);
    QCOMPARE(count->alignment(), Qt::AlignRight);
    // Keyboard tracking makes the box report a value at each digit typed; typingSendsEveryValue()
    // relies on it.
    QVERIFY(count->keyboardTracking());

    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok);
    QPushButton *about = nullptr;
    // About is not one of the standard buttons, so it can't be asked for by kind: it is found by
    // its text, with the ampersand of its shortcut.
    for (QAbstractButton *button : buttons->buttons())
        if (button->text() == "&About...")
            about = qobject_cast<QPushButton *>(button);
    QVERIFY(about);
    // Without a role, a click on About neither accepts nor rejects the dialog, which
    // aboutIsModal() finds still open afterwards.
    QCOMPARE(buttons->buttonRole(about), QDialogButtonBox::NoRole);
    QVERIFY(!about->icon().isNull());
}

void tst_QtSettings::storedCount_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("7") << 7 << 7;
    QTest::newRow("150") << 150 << 99;
}

// A stored count outside the dialog's range is shown clamped, but neither reaches the
// scene nor the file unless the user changes it.
void tst_QtSettings::storedCount()
{
    QFETCH(int, stored);
    QFETCH(int, shown);

    writeIni("[General]\nColor=#ff0000\nStick=" + QByteArray::number(stored) + "\n");
    // Created on the heap so that it can be destroyed before the file is read: a save made as late
    // as the destructor would then show in the comparison.
    auto *dialog = new QtSettings;
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog, generousMs));
    QCOMPARE(spinBox(*dialog)->value(), shown);
    QCOMPARE(scene(*dialog)->count(), stored);
    // The scene holds the stored number, not the one shown: no stick at all for 0, and 150 sticks
    // while the box says 99.
    QCOMPARE(scene(*dialog)->sticks().size(), stored);
    delete dialog;
    QCOMPARE(SettingsFile::read(), "[General]\nColor=#ff0000\nStick=" + QByteArray::number(stored) + "\n");
}

void tst_QtSettings::typingSendsEveryValue()
{
    QtSettings dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, generousMs));
    QSpinBox *count = spinBox(dialog);
    QtStick *preview = scene(dialog);

    count->setFocus();
    // With the old value selected, the first digit replaces it and the second is added after it:
    // 2, then 25. Without the selection the digits would join whatever number was there.
    count->selectAll();
    QTest::keyClick(count, Qt::Key_2);
    // Read without waiting: the scene has to follow within the key press, its list of sticks
    // included.
    QCOMPARE(preview->count(), 2);
    QCOMPARE(preview->sticks().size(), 2);
    QTest::keyClick(count, Qt::Key_5);
    QCOMPARE(preview->count(), 25);
    QCOMPARE(preview->sticks().size(), 25);
}

void tst_QtSettings::colourDialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted unchanged") << true;
    QTest::newRow("cancelled") << false;
}

void tst_QtSettings::colourDialog()
{
    QFETCH(bool, accept);

    writeIni("[General]\nColor=#336699\nStick=5\n");
    QtSettings dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, generousMs));
    QtStick *preview = scene(dialog);
    // Holding this pointer keeps the first stick alive, so a new stick can't be given the same
    // address. A different pointer below therefore means a different stick.
    const QSharedPointer<QvStick> first = preview->sticks().first();

    ModalAnswer<QColorDialog> user([accept](QColorDialog *colors) { accept ? colors->accept() : colors->reject(); });
    QTest::mouseClick(dialog.findChild<QtPushButtonColor *>(), Qt::LeftButton);
    QCOMPARE(user.seen(), 1);
    QCOMPARE(preview->color(), QColor(0x33, 0x66, 0x99));
    // The colour is the same in both rows, so the sticks tell them apart: accepting makes new ones
    // even for an unchanged colour, cancelling leaves the old ones.
    QCOMPARE(preview->sticks().first() != first, accept);
}

void tst_QtSettings::closingSaves_data()
{
    QTest::addColumn<QString>("closing");
    QTest::newRow("OK") << "OK";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("Return in the count") << "Return";
}

// However the dialog is closed, what the user chose is saved; Return, where the focus is on a
// field that has no use for it, closes as OK does.
void tst_QtSettings::closingSaves()
{
    QFETCH(QString, closing);

    auto *dialog = new QtSettings;
    dialog->show();
    dialog->activateWindow();
    // Waits for the window to be active and not merely exposed, because the focus and the keys
    // below depend on it.
    QVERIFY(QTest::qWaitForWindowActive(dialog, generousMs));
    QSpinBox *count = spinBox(*dialog);
    count->setValue(42);
    // The colour is set on the scene and not through the button; it has to turn up in the file as
    // #00ffff.
    scene(*dialog)->setColor(QColor(Qt::cyan));
    if (closing == "Escape") {
        QTest::keyClick(dialog, Qt::Key_Escape);
    } else if (closing == "Return") {
        count->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(count->hasFocus(), generousMs);
        QTest::keyClick(count, Qt::Key_Return);
    } else {
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
    QVERIFY(!dialog->isVisible());
    // OK ends with Rejected just as Escape does, so a caller can't learn from the result how the
    // dialog was closed, nor that anything was saved.
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(SettingsFile::read(), QByteArray("[General]\nColor=#00ffff\nStick=42\n"));

    // Written once: the dialog that goes away after closing writes nothing more.
    SettingsFile::remove();
    delete dialog;
    QVERIFY(!QFile::exists(SettingsFile::path()));
}

void tst_QtSettings::aboutIsModal()
{
    QtSettings dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, generousMs));
    QPushButton *about = nullptr;
    for (QAbstractButton *button : dialog.findChild<QDialogButtonBox *>()->buttons())
        if (button->text() == "&About...")
            about = qobject_cast<QPushButton *>(button);

    QWidget *parent = nullptr;
    bool modal = false;
    // The box exists only while the click below is being handled, so what is to be checked is
    // copied out here, before close() ends its modal loop.
    ModalAnswer<QtAbout> user([&](QtAbout *box) {
        parent = box->parentWidget();
        modal = box->isModal();
        box->close();
    });
    QTest::mouseClick(about, Qt::LeftButton);
    QCOMPARE(user.seen(), 1);
    QCOMPARE(parent, &dialog);
    QVERIFY(modal);
    // The dialog is the box's parent and would keep it as a child: a closed box has to be
    // destroyed, or each click on About would add another.
    QVERIFY(dialog.findChildren<QtAbout *>().isEmpty());
    QVERIFY(dialog.isVisible());
}

// Each field has a name a person understands, given by its label, whose Alt+letter reaches
// it; the colour button tells its colour, and tells it again when it changes.
void tst_QtSettings::forScreenReaders()
{
    QtSettings dialog;
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog, generousMs));
    QSpinBox *count = spinBox(dialog);
    auto *color = dialog.findChild<QtPushButtonColor *>();
    // Asks through the accessibility interface, as a screen reader does, and not through the
    // widget's own properties.
    const auto said = [](QWidget *widget, QAccessible::Text text) {
        return QAccessible::queryAccessibleInterface(widget)->text(text);
    };
    // The label's text is "&Count:", yet the name is "Count": neither the shortcut's mark nor the
    // colon may be read out.
    QCOMPARE(said(count, QAccessible::Name), QString("Count"));
    QCOMPARE(said(color, QAccessible::Name), QString("Color"));
    QCOMPARE(said(color, QAccessible::Description), color->color().name());
    // The raster view comes first: where there is one, it is the widget on the screen, and the
    // scene stands behind it.
    QWidget *scene = dialog.findChild<QtStickRaster *>();
    if (!scene)
        scene = dialog.findChild<QtStick *>();
    QVERIFY(scene && scene->isVisible());
    QCOMPARE(said(scene, QAccessible::Name), QString("The sticks, as the saver shows them"));
    QCOMPARE(QAccessible::queryAccessibleInterface(scene)->role(), QAccessible::Graphic);

    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        if (label->text() == "&Count:")
            QCOMPARE(label->buddy(), count);
        else if (label->text() == "C&olor:")
            QCOMPARE(label->buddy(), color);
    }
    // The colour comes first and the count second, so the second key has to take the focus away
    // from where the first one put it.
    QTest::keyClick(&dialog, Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(color->hasFocus(), generousMs);
    QTest::keyClick(&dialog, Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(count->hasFocus(), generousMs);

    // setColor() emits no colorChanged, so the description can't be kept up to date by that signal
    // alone.
    color->setColor(QColor(1, 2, 3));
    QCOMPARE(said(color, QAccessible::Description), QString("#010203"));
}

// By keyboard alone, Tab visits every control in reading order, and Shift+Tab back, each stop
// showing where it is: the count, the colour, the tune's link itself, OK, About. Return on the
// link opens it and leaves the dialog open; a screen reader reads the link as a link.
void tst_QtSettings::keyboardOrder()
{
    // From here on https addresses go to openUrl() and no browser starts.
    QDesktopServices::setUrlHandler("https", this, "openUrl");
    // The handler holds for the whole process. The guard takes it back on an early return from a
    // failed check too.
    const auto restore = qScopeGuard([] { QDesktopServices::unsetUrlHandler("https"); });
    QtSettings dialog;
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog, generousMs));
    auto *link = dialog.findChild<QtLinkLabel *>();
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    const QList<QAbstractButton *> all = buttons->buttons();
    QAbstractButton *about = *std::find_if(all.begin(), all.end(), [](QAbstractButton *b) { return b->text() == "&About..."; });
    const QList<QWidget *> order{ spinBox(dialog), dialog.findChild<QtPushButtonColor *>(), link,
                                  buttons->button(QDialogButtonBox::Ok), about };
    order.first()->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), order.first(), generousMs);
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order.at(i));
        // The link shows that it has the focus by selecting its text, so the selection has to come
        // with the focus and go with it.
        QCOMPARE(link->hasSelectedText(), order.at(i) == link);
    }
    // The focus is on the last entry, index 4, so the first Shift+Tab has to reach index 3, and
    // the last one index 0.
    for (int i = order.size() - 2; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY2(QApplication::focusWidget() == order.at(i), qPrintable(QString("%1: %2").arg(i).arg(QApplication::focusWidget()->metaObject()->className())));
        QCOMPARE(link->hasSelectedText(), order.at(i) == link);
    }

    // The way back ended at the count, index 0: two Tabs lead to the link, index 2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), link);
    QTest::keyClick(link, Qt::Key_Return);
    QCOMPARE(m_opened, QList<QUrl>{ QUrl(Credits::tuneUrl) });
    QVERIFY(dialog.isVisible());

    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(link);
    QCOMPARE(read->role(), QAccessible::Link);
    // The name is the link's text without its HTML tags, the value its address.
    QCOMPARE(read->text(QAccessible::Name), QString::fromUtf8("\u2669 \u266a Recommended tune \u266b \u266c"));
    QCOMPARE(read->text(QAccessible::Value), QString(Credits::tuneUrl));
    // The Press action opens the same address once more: the list grows from one entry to two.
    read->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_opened.size(), 2);
}

// The system's palette that changes while the dialog is open (a dark or high-contrast theme
// chosen) gives the link its colour.
void tst_QtSettings::linkFollowsThePalette()
{
    const QPalette system = QApplication::palette();
    // The palette belongs to the application, so without this the later tests would run with the
    // changed one.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(system); });
    QtSettings dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, generousMs));
    auto *link = dialog.findChild<QtLinkLabel *>();
    // The new link colour (0, 100, 0) passes these limits. A smoothed edge pixel halfway to a
    // white background, about (128, 178, 128), does not, so the count covers nearly pure pixels.
    const auto isDarkGreen = [](QRgb p) { return qGreen(p) > 60 && qRed(p) < 40 && qBlue(p) < 40; };
    QCOMPARE(countPixels(link->grab().toImage(), isDarkGreen), 0);
    // No role but Link is changed, so dark green pixels can come from nothing else.
    QPalette palette = system;
    palette.setColor(QPalette::Link, QColor(0, 100, 0));
    QApplication::setPalette(palette);
    QTRY_VERIFY_WITH_TIMEOUT(countPixels(link->grab().toImage(), isDarkGreen) > 10, generousMs);
}

// A high-contrast or dark scheme that keeps the usual dark blue for links: the link is drawn
// so that it can be read on the dialog's background, as text must (a contrast of 4.5 or more).
void tst_QtSettings::linkReadableInHighContrast()
{
    const QPalette system = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(system); });
    QPalette dark = system;
    for (QPalette::ColorRole role : { QPalette::Window, QPalette::Base, QPalette::Button })
        dark.setColor(role, Qt::black);
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        dark.setColor(role, Qt::white);
    // By the usual contrast formula this blue reaches only about 1.3 on black, far below 4.5:
    // drawn as it is, the link would fail.
    dark.setColor(QPalette::Link, QColor(0, 0, 128));
    QApplication::setPalette(dark);
    QtSettings dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, generousMs));
    auto *link = dialog.findChild<QtLinkLabel *>();
    // Smoothed edges have less contrast than the strokes themselves, so the best pixel stands for
    // the link's colour. The search starts at 1, the contrast of two equal colours.
    const auto mostContrast = [&] {
        const QImage picture = link->grab().toImage();
        qreal most = 1;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                most = qMax(most, QtLinkLabel::contrast(picture.pixelColor(x, y), Qt::black));
        return most;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(mostContrast() >= QtLinkLabel::readableContrast, qPrintable(QString::number(mostContrast())), generousMs);
    // The two ends of the scale: (1 + 0.05) / (0 + 0.05) is 21 for black and white, and a colour
    // against itself gives 1.
    QCOMPARE(QtLinkLabel::contrast(Qt::black, Qt::white), 21.0);
    QCOMPARE(QtLinkLabel::contrast(Qt::red, Qt::red), 1.0);
}

// Settings that cannot be written anywhere are reported with the file tried last, rather
// than lost in silence, by a box of the dialog's own while the dialog is still there.
void tst_QtSettings::failedSaveIsReported()
{
    // A folder under the file's own name stops the save beside the program.
    QVERIFY(QDir().mkdir(SettingsFile::path()));
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    // Nobody can create a folder under /proc, root included, so the user's own place fails as well
    // and no place is left.
    qputenv("XDG_CONFIG_HOME", "/proc/pellorin-nowhere");
    // The variable belongs to the whole process, and later tests would inherit it.
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", configHome); });
    QtSettings dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, generousMs));
    QString message;
    QWidget *parent = nullptr;
    bool dialogShown = false;
    // These are read while the box is up: the dialog has to be visible behind it then, and hidden
    // once the key press has returned.
    ModalAnswer<QMessageBox> user([&](QMessageBox *box) {
        message = box->text();
        parent = box->parentWidget();
        dialogShown = dialog.isVisible();
        box->accept();
    });
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(user.seen(), 1);
    QCOMPARE(parent, &dialog);
    QVERIFY(dialogShown);
    QVERIFY(!dialog.isVisible());
    QVERIFY2(message.contains(QDir::toNativeSeparators(StickSettings::userPath())), qPrintable(message));
    // The failed save must not have replaced the folder that stood in its way.
    QVERIFY(QFileInfo(SettingsFile::path()).isDir());
}

void tst_QtSettings::settingsMode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("/c") << QStringList{ "/c" };
    QTest::newRow("/c:1234, no such window") << QStringList{ "/c:1234" };
    // A single character without a slash leads to the dialog too, although "s" is also the letter
    // of the saver's own switch, /s.
    QTest::newRow("one character") << QStringList{ "s" };
    // HOST is a placeholder: the test puts the number of a real window in its place, as that is
    // known only when the test runs.
    QTest::newRow("/c:HOST") << QStringList{ "/c:HOST" };
    QTest::newRow("/c HOST") << QStringList{ "/c", "HOST" };
}

// The program with these command lines shows the dialog, whose scene draws the stored
// colour; closing it writes the file beside the program. Given a host's window, the dialog
// is transient for it and centred over it.
void tst_QtSettings::settingsMode()
{
    QFETCH(QStringList, arguments);

    XTools x;
    TestHost host(QSize(300, 200));
    // Worked out before the replacement below, after which the word HOST is no longer there to be
    // found.
    const bool owned = arguments.contains("HOST") || arguments.contains("/c:HOST");
    arguments.replaceInStrings("HOST", host.idText());
    ChildProgram program;
    program.writeSettings("[General]\nColor=#00ff00\nStick=40\n");
    program.start(arguments);
    QVERIFY(program.process.waitForStarted());
    const QList<quint32> windows = program.waitForWindows(x, 1);
    QCOMPARE(windows.size(), 1);

    int green = 0;
    // The count is kept outside the wait so that a failure can report the last one seen.
    QVERIFY2(QTest::qWaitFor([&] { return (green = countPixels(x.grab(windows.first()), isGreen)) > 20; }, generousMs),
             qPrintable(QString::number(green)));
    if (owned) {
        QCOMPARE(x.transientFor(windows.first()), host.id());
        // The host covers (10, 20) to (310, 220).
        const QPoint centre = x.geometry(windows.first()).center();
        // The centre of 300 by 200 at (10, 20) is (160, 120). The two distances are added: 2
        // across and 2 down still pass, 3 and 2 do not.
        QVERIFY2((centre - QPoint(160, 120)).manhattanLength() <= 4, qPrintable(QString("%1,%2").arg(centre.x()).arg(centre.y())));
    } else {
        // The host's window exists in these runs as well, so a dialog that attached itself to it
        // unasked would be noticed.
        QVERIFY(x.transientFor(windows.first()) != host.id());
    }

    x.key(XTools::keyEscape);
    // The file is read after the program has ended, when the save can no longer be under way.
    QCOMPARE(program.waitForEnd(), QStringLiteral("exit code 0"));
    QCOMPARE(program.readSettings(), QByteArray("[General]\nColor=#00ff00\nStick=40\n"));
}

void tst_QtSettings::readOnlyFolder_data()
{
    QTest::addColumn<bool>("userFolderWritable");
    QTest::newRow("user's own folder takes the save") << true;
    QTest::newRow("nothing can be written") << false;
}

// A program folder that cannot be written (System32, /usr): the save goes quietly to the
// user's own file, which later runs read. Only when that fails too is the user told, with
// the file tried last. The file beside the program stays as it was.
void tst_QtSettings::readOnlyFolder()
{
    QFETCH(bool, userFolderWritable);

    XTools x;
    ChildProgram program;
    const QByteArray previous("[General]\nColor=#ff00ff\nStick=3\n");
    // Setting the flag takes privileges and a file system that knows it. Any result but 0, also
    // when chattr can't be started, leads to the plain permissions below.
    program.writeSettings(previous);
    // Root writes into a folder whatever its permissions; an immutable folder stops it too.
    const bool immutable = QProcess::execute("chattr", { "+i", program.folder() }) == 0;
    if (!immutable)
        QFile::setPermissions(program.folder(), QFile::ReadOwner | QFile::ExeOwner);
    // The flag goes first, since an immutable folder refuses new permissions. As the guard is
    // declared after the program, it runs while the program's object still exists.
    auto restore = qScopeGuard([&] {
        if (immutable)
            QProcess::execute("chattr", { "-i", program.folder() });
        QFile::setPermissions(program.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    QTemporaryDir config;
    const QString configHome = userFolderWritable ? config.path() : QStringLiteral("/proc/pellorin-nowhere");
    const QString userFile = configHome + "/Pellorin/Pellorin.ini";
    program.setVariable("XDG_CONFIG_HOME", configHome);

    program.start({});
    QVERIFY(program.process.waitForStarted());
    QList<quint32> windows = program.waitForWindows(x, 1);
    QVERIFY(!windows.isEmpty());
    // Kept to tell the dialog from its message later, as the list of windows is overwritten.
    const quint32 settings = windows.first();
    QVERIFY(ChildProgram::waitForScenes(x, windows));
    x.key(XTools::keyEscape);

    if (userFolderWritable) {
        // No message: the program ends as the dialog closes.
        QCOMPARE(program.waitForEnd(), QStringLiteral("exit code 0"));
        QFile saved(userFile);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Nothing was changed in the dialog, so the values read beside the program arrive in the
        // user's file unaltered.
        QCOMPARE(saved.readAll(), previous);

        // The user's file is read first from now on.
        QVERIFY(saved.remove());
        // The user's file now says green while the one beside the program still says #ff00ff: the
        // colour on the screen tells which of them was read.
        QFile mine(userFile);
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write("[General]\nColor=#00ff00\nStick=40\n");
        mine.close();
        program.start({ "/s" });
        windows = program.waitForWindows(x, 2);
        QVERIFY(!windows.isEmpty());
        QVERIFY2(QTest::qWaitFor([&] { return countPixels(x.grab(windows.first()), isGreen) > 20; }, generousMs),
                 "the saver draws the user's colour");
        x.key(XTools::keyA);
        QCOMPARE(program.waitForEnd(), QStringLiteral("exit code 0"));
    } else {
        // The message shows over the dialog, which stays until the user has read it.
        QVERIFY2(QTest::qWaitFor([&] { return (windows = x.windowsOf(program.process.processId())).size() == 2; }, generousMs),
                 "a message appears while the dialog is still there");
        QVERIFY(windows.contains(settings));
        windows.removeOne(settings);
        QCOMPARE(x.transientFor(windows.first()), settings);
        // The key goes where the focus is: to the message, once it has the focus.
        QVERIFY(QTest::qWaitFor([&] { return x.focus() == windows.first(); }, generousMs));
        x.key(XTools::keyReturn);
        QCOMPARE(program.waitForEnd(), QStringLiteral("exit code 0"));
        // Nor may the failed attempt leave a file behind.
        QVERIFY(!QFile::exists(userFile));
    }
    QCOMPARE(program.readSettings(), previous);
    // Two files in the folder, the program and its settings, leave no room for a forgotten lock or
    // temporary file.
    QCOMPARE(QDir(program.folder()).entryList(QDir::Files).size(), 2);
}

void tst_QtSettings::closingWithALock_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("userFile");
    for (const char *lock : { "empty", "naming an ended process", "held by a running process" }) {
        // Each kind of lock is tried in both places, which makes six rows.
        QTest::addRow("%s, beside the program", lock) << lock << false;
        QTest::addRow("%s, the user's own file", lock) << lock << true;
    }
}

// Whatever lock an earlier save left, the dialog saves as it closes and the program ends at
// once; a save that a running program makes is waited for.
void tst_QtSettings::closingWithALock()
{
    QFETCH(QString, lock);
    QFETCH(bool, userFile);

    XTools x;
    ChildProgram program;
    QTemporaryDir configHome;
    // In the second case nothing is stored beside the program, so the user's file is where the
    // settings come from and where they go.
    const QString path = userFile ? configHome.filePath("Pellorin/Pellorin.ini") : program.settingsPath();
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    const QByteArray stored("[General]\nColor=#ffffff\nStick=40\n");
    QVERIFY(SettingsFile::write(stored, path));
    // The dialog saves the very values it read, so the content can't show that it wrote at all.
    // The time of the file can.
    const QDateTime written = QFileInfo(path).lastModified();
    // The object exists in all rows but holds the lock in one of them; isLocked() tells that case
    // apart further down.
    QLockFile running(path + ".lock");
    if (lock == "held by a running process")
        QVERIFY(running.tryLock(0));
    else
        QVERIFY(LockFiles::leave(path, lock, QFile::ReadOwner | QFile::WriteOwner));
    // Created after the test has placed its own lock, so that the looks it counts are those of the
    // program.
    LockFiles::OpenCount looks(path + ".lock");

    program.setVariable("XDG_CONFIG_HOME", configHome.path());
    program.start({});
    const QList<quint32> windows = program.waitForWindows(x, 1);
    QVERIFY(!windows.isEmpty());
    QVERIFY(ChildProgram::waitForScenes(x, windows));
    x.key(XTools::keyEscape);
    // The time runs from the moment the save could go ahead: from the key, or, where the lock is
    // held, from its release, when the clock is started anew.
    QElapsedTimer clock;
    clock.start();
    if (running.isLocked()) {
        // Three looks at the lock prove that the program is waiting and has not given up, and the
        // file's time proves that it hasn't written past the lock.
        QVERIFY2(QTest::qWaitFor([&] { return looks.count() >= 3; }, generousMs), "the save tries the lock again and again");
        QCOMPARE(QFileInfo(path).lastModified(), written);
        running.unlock();
        clock.restart();
    }
    QCOMPARE(program.waitForEnd(), QStringLiteral("exit code 0"));
    // Taken before the checks of the file, so that their own time isn't counted.
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(SettingsFile::read(path), stored);
    QVERIFY2(QFileInfo(path).lastModified() > written, "the dialog wrote the file");
    // Qt would wait half a minute for a lock that nobody holds.
    QVERIFY2(elapsed < 15000, qPrintable(QString("the program ended %1 ms after it could save").arg(elapsed)));
}

// A copy of the program under another name goes by that name, which its dialogs show as
// they show the application's name (Qt gives it to the window's class too), and keeps the
// user's settings in Pellorin's own folder all the same.
void tst_QtSettings::renamedProgram()
{
    XTools x;
    // The last argument is the name that the copy goes by; the path of the user's file below keeps
    // Pellorin in it.
    ChildProgram program(QStringLiteral(PELLORIN_PROGRAM), {}, "Other");
    QTemporaryDir configHome;
    const QString userFile = configHome.filePath("Pellorin/Pellorin.ini");
    QVERIFY(QDir().mkpath(QFileInfo(userFile).path()));
    const QByteArray stored("[General]\nColor=#00ff00\nStick=40\n");
    QVERIFY(SettingsFile::write(stored, userFile));
    const QDateTime written = QFileInfo(userFile).lastModified();
    program.setVariable("XDG_CONFIG_HOME", configHome.path());

    program.start({});
    const QList<quint32> windows = program.waitForWindows(x, 1);
    QCOMPARE(windows.size(), 1);
    // Both lists have to be the same: the one window of the program carries the new name as its
    // class.
    QCOMPARE(x.windowsOfClass("Other"), windows);
    QVERIFY2(QTest::qWaitFor([&] { return countPixels(x.grab(windows.first()), isGreen) > 20; }, generousMs),
             "the scene draws the user's colour");
    x.key(XTools::keyEscape);
    QCOMPARE(program.waitForEnd(), QStringLiteral("exit code 0"));
    QVERIFY(QFileInfo(userFile).lastModified() > written);
    QCOMPARE(SettingsFile::read(userFile), stored);
    // A folder named after the copy would mean that its settings had gone astray.
    QVERIFY(!QFileInfo::exists(configHome.filePath("Other")));
}

// The host window that owns the dialog goes (closed, or crashed): the dialog goes with it as
// if the user had closed it, saving, and the program ends normally.
void tst_QtSettings::hostThatGoes()
{
    XTools x;
    TestHost host(QSize(300, 200));
    ChildProgram program;
    program.writeSettings("[General]\nColor=#ffffff\nStick=40\n");
    const QDateTime written = QFileInfo(program.settingsPath()).lastModified();
    program.start({ "/c:" + host.idText() });
    const QList<quint32> windows = program.waitForWindows(x, 1);
    QCOMPARE(windows.size(), 1);
    QCOMPARE(x.transientFor(windows.first()), host.id());
    QVERIFY(ChildProgram::waitForScenes(x, windows));

    QVERIFY(host.destroy());
    // The dialog may take up to ownerCheckMs to notice that its owner is gone, so that time is
    // added to the usual wait.
    QCOMPARE(program.waitForEnd(QtSettings::ownerCheckMs + generousMs), QStringLiteral("exit code 0"));
    QVERIFY(QFileInfo(program.settingsPath()).lastModified() > written);
    QCOMPARE(program.readSettings(), QByteArray("[General]\nColor=#ffffff\nStick=40\n"));
    // A normal end is a quiet one as well: no complaint about the window that vanished.
    QCOMPARE(program.process.readAllStandardError(), QByteArray());
}

// On a screen scaled by two, the buttons' icons are drawn from their larger pictures, not
// their smallest enlarged: an enlarged picture is all blocks of two by two alike pixels.
void tst_QtSettings::iconsSharpWhenScaled()
{
    XTools x;
    const QList<QRect> screens = XTools::screens();
    // A single screen has to be large enough by itself; two smaller ones side by side don't count.
    if (std::none_of(screens.begin(), screens.end(), [](const QRect &screen) { return screen.width() >= 1600 && screen.height() >= 1200; }))
        QSKIP("the dialog at twice its size needs a screen of 1600x1200: tst_qtsettings_scaled shows it");
    ChildProgram program;
    program.writeSettings("[General]\nColor=#ffffff\nStick=12\n");
    program.setVariable("QT_SCALE_FACTOR", "2");
    program.start({});
    const QList<quint32> windows = program.waitForWindows(x, 1);
    QCOMPARE(windows.size(), 1);
    QVERIFY(ChildProgram::waitForScenes(x, windows));

    // The icons are the only colours in the row of buttons, but for the blue of the link above.
    const auto isIcon = [](QRgb p) {
        // The distance between the strongest and the weakest channel measures colourfulness: it is
        // 0 for any grey, and 200 for (200, 120, 0). Where blue is the strongest channel the pixel
        // is left out, which drops the link.
        const int most = qMax(qRed(p), qMax(qGreen(p), qBlue(p)));
        const int least = qMin(qRed(p), qMin(qGreen(p), qBlue(p)));
        return most - least > 40 && qBlue(p) < most;
    };
    const auto alikeShare = [&](const QImage &picture) {
        int blocks = 0;
        int alike = 0;
        // Looks at the right half of the lowest quarter. The start is rounded down to an even
        // number, so the blocks fall on the grid that doubling makes: a height of 604 gives 453,
        // and so 452. One pixel off, a block would straddle two enlarged pixels and differ even in
        // a blocky icon.
        for (int y = (picture.height() * 3 / 4) & ~1; y + 1 < picture.height(); y += 2) {
            for (int x = (picture.width() / 2) & ~1; x + 1 < picture.width(); x += 2) {
                const QRgb corners[] = { picture.pixel(x, y), picture.pixel(x + 1, y), picture.pixel(x, y + 1), picture.pixel(x + 1, y + 1) };
                // One coloured corner is enough, so blocks on an icon's edge count too; those of
                // plain background would be alike in either case and are skipped.
                if (std::none_of(std::begin(corners), std::end(corners), isIcon))
                    continue;
                ++blocks;
                alike += std::all_of(std::begin(corners), std::end(corners), [&](QRgb p) { return p == corners[0]; });
            }
        }
        // Up to 50 blocks say too little, as when the buttons aren't drawn yet: -1 keeps the wait
        // below going.
        return blocks > 50 ? qreal(alike) / blocks : -1;
    };
    qreal share = -1;
    QVERIFY(QTest::qWaitFor([&] { return (share = alikeShare(x.grab(windows.first()))) >= 0; }, generousMs));
    // Enlarged icons would come near 100 %, as each of their pixels fills a whole block; 80 % or
    // more fails.
    QVERIFY2(share < 0.8, qPrintable(QString("%1 % of the icons' blocks are alike").arg(qRound(share * 100))));
    x.key(XTools::keyEscape);
    QCOMPARE(program.waitForEnd(), QStringLiteral("exit code 0"));
}

int main(int argc, char **argv)
{
    // Weekday and month names as in an English system locale.
    qputenv("LC_ALL", "C");
    // Created after the locale is set, so that Qt finds it; the rows of buildLine_data() expect
    // the English names.
    QApplication application(argc, argv);
    tst_QtSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qtsettings.moc"
