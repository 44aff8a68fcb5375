/*
 * Checks the About dialog through its child widgets and real input events. Each test builds its
 * own dialog, so the tests share no window. What they can share is state of the whole process, the
 * application font and the https handler, which the tests that change it put back, and the list of
 * opened links.
 */
#include "Generous.h"
#include "ui/Credits.h"
#include "ui/QtAbout.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

class tst_QtAbout : public QObject
{
    Q_OBJECT

public slots:
    // QDesktopServices calls this by its name through the meta-object system, so it has to stay an
    // invokable method that takes a QUrl.
    void openUrl(const QUrl &url) { m_opened.append(url); }

private slots:
    void content();
    void fixedSize();
    void closing_data();
    void closing();
    void keyboardStartsOnOk();
    void thesisLinkLeavesDialogOpen();
    void largerFontLargerDialog();

private:
    static QLabel *label(const QtAbout &about, const QString &text);
    // One test object serves all test functions and nothing empties this list, so a second test
    // that opens links would find the earlier ones here.
    QList<QUrl> m_opened;
};

// Searches the raw text, markup included, which is why a URL finds the label that has it only in
// its href. The first match wins and stays the dialog's property; no match gives nullptr.
QLabel *tst_QtAbout::label(const QtAbout &about, const QString &text)
{
    for (QLabel *candidate : about.findChildren<QLabel *>())
        if (candidate->text().contains(text))
            return candidate;
    return nullptr;
}

void tst_QtAbout::content()
{
    QtAbout about;
    QCOMPARE(about.windowTitle(), QString("About"));
    QCOMPARE(about.windowFlags(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    QCOMPARE(about.findChild<QGroupBox *>()->title(), QString(" tst_qtabout "));

    QLabel *author = label(about, "Written by Dr. Brannoc");
    QVERIFY(author);
    QCOMPARE(author->font().weight(), int(QFont::Bold));
    QCOMPARE(author->alignment(), Qt::AlignCenter);
    QLabel *version = label(about, "Version ");
    QVERIFY(version);
    QCOMPARE(version->text(), QString("Version " PELLORIN_VERSION));
    QCOMPARE(version->alignment(), Qt::AlignCenter);

    QLabel *thesis = label(about, Credits::thesisUrl);
    QVERIFY(thesis);
    // The pattern leaves only the colour's six digits open. The two-argument arg() fills both
    // markers in one pass, so a percent sign in the URL cannot be taken for a marker.
    const QRegularExpression link(QString("^<a href=\"%1\" style=\"color: #[0-9a-f]{6}\">%2</a>$")
                                      .arg(QRegularExpression::escape(Credits::thesisUrl), QRegularExpression::escape(Credits::thesisTitle)));
    QVERIFY2(link.match(thesis->text()).hasMatch(), qPrintable(thesis->text()));
    QCOMPARE(thesis->textFormat(), Qt::RichText);
    QCOMPARE(thesis->textInteractionFlags(), Qt::TextBrowserInteraction);
    QVERIFY(thesis->openExternalLinks());

    QLabel *quotation = label(about, "We can do anything");
    QVERIFY(quotation);
    QCOMPARE(quotation->text(), QString("\"We can do anything we want to if we stick to it long enough.\""));
    QVERIFY(quotation->font().italic());
    QVERIFY(label(about, Credits::attribution));

    const QList<QFrame *> frames = about.findChildren<QFrame *>();
    QVERIFY(std::any_of(frames.begin(), frames.end(), [](QFrame *f) {
        return f->frameShape() == QFrame::HLine && f->frameShadow() == QFrame::Sunken;
    }));
    QCOMPARE(about.findChild<QDialogButtonBox *>()->standardButtons(), QDialogButtonBox::Ok);
}

void tst_QtAbout::fixedSize()
{
    QtAbout about;
    // Equal minimum and maximum make the size fixed, already before the first show; the resize
    // further down must then change nothing.
    QCOMPARE(about.minimumSize(), about.size());
    QCOMPARE(about.maximumSize(), about.size());
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about, generousMs));
    const QSize size = about.size();
    about.resize(size + QSize(100, 100));
    QCOMPARE(about.size(), size);
}

void tst_QtAbout::closing_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("OK") << false;
    QTest::newRow("Escape") << true;
}

void tst_QtAbout::closing()
{
    QFETCH(bool, escape);

    QtAbout about;
    // exec() blocks, so the input is queued beforehand and arrives from the dialog's own event
    // loop.
    QTimer::singleShot(100, &about, [&about, escape] {
        if (escape)
            QTest::keyClick(&about, Qt::Key_Escape);
        else
            QTest::mouseClick(about.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // OK gives the same result as Escape: Rejected (0), not Accepted (1).
    QCOMPARE(about.exec(), int(QDialog::Rejected));
    QVERIFY(!about.isVisible());
}

// The box opens with the focus on its OK button, which Return presses.
void tst_QtAbout::keyboardStartsOnOk()
{
    QtAbout about;
    about.show();
    // focusWidget() is null while no window of the application is active.
    about.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&about, generousMs));
    QPushButton *ok = about.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QCOMPARE(QApplication::focusWidget(), ok);
    QVERIFY(ok->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([&] { return !about.isVisible(); }, generousMs));
}

void tst_QtAbout::thesisLinkLeavesDialogOpen()
{
    QDesktopServices::setUrlHandler("https", this, "openUrl");
    // The handler applies to the whole process, and a failed check returns at once, so the guard
    // removes it on every way out.
    const auto restore = qScopeGuard([] { QDesktopServices::unsetUrlHandler("https"); });
    QtAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about, generousMs));

    QLabel *thesis = label(about, Credits::thesisUrl);
    const QPoint middle = thesis->rect().center();
    QTest::mouseClick(thesis, Qt::LeftButton, {}, middle);
    QTRY_COMPARE_WITH_TIMEOUT(m_opened, QList<QUrl>{ QUrl(Credits::thesisUrl) }, generousMs);
    QVERIFY(about.isVisible());
}

void tst_QtAbout::largerFontLargerDialog()
{
    const QSize normal = QtAbout().size();
    const QFont original = QApplication::font();
    QFont larger = original;
    larger.setPointSizeF(original.pointSizeF() * 2);
    QApplication::setFont(larger);
    QtAbout about;
    // Restored before the checks, because a failing one returns and would leave the doubled font
    // to later tests. The dialog must keep its larger size even so.
    QApplication::setFont(original);

    QVERIFY(about.width() > normal.width() && about.height() > normal.height());
    QCOMPARE(about.maximumSize(), about.size());
}

QTEST_MAIN(tst_QtAbout)
#include "tst_qtabout.moc"
