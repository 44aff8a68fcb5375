/*
 * Shows a real colour button and checks what opens its dialog, what accepting or cancelling does
 * to its colour, and which pixels it paints. The tests share one pointer: init() fills it with a
 * fresh 100 by 30 button in (10, 200, 30) and cleanup() deletes it, so no colour carries over.
 * Where a dialog is to open, a ModalAnswer has to exist before the click or key, because the modal
 * dialog holds up the call that opens it. The test then reads the signal spy, the button's colour
 * or a grabbed picture of it.
 */
#include "Generous.h"
#include "ModalAnswer.h"
#include "ui/QtPushButtonColor.h"

#include <QAccessible>
#include <QColorDialog>
#include <QSignalSpy>
#include <QtTest>

// The data table stores its cells through Qt's meta-type system, so addColumn and QFETCH need this
// type known there.
Q_DECLARE_METATYPE(Qt::MouseButton)

class tst_QtPushButtonColor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void anyMouseButtonOpensDialog_data();
    void anyMouseButtonOpensDialog();
    void keyboardAndClickOpenDialog_data();
    void keyboardAndClickOpenDialog();
    void acceptedColour_data();
    void acceptedColour();
    void cancelKeepsColour();
    void setColorRepaintsSilently();
    void filledRectangle();

private:
    QImage face() const { return m_button->grab().toImage(); }

    QtPushButtonColor *m_button = nullptr;
};

void tst_QtPushButtonColor::init()
{
    m_button = new QtPushButtonColor(QColor(10, 200, 30));
    m_button->resize(100, 30);
    m_button->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_button, generousMs));
}

void tst_QtPushButtonColor::cleanup()
{
    delete m_button;
}

void tst_QtPushButtonColor::anyMouseButtonOpensDialog_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void tst_QtPushButtonColor::anyMouseButtonOpensDialog()
{
    QFETCH(Qt::MouseButton, button);

    QColor shown;
    ModalAnswer<QColorDialog> user([&shown](QColorDialog *dialog) {
        shown = dialog->currentColor();
        dialog->reject();
    });
    // Whether the dialog opens on the press or on the release is left open: seen() is read after
    // both, so the pair must open it exactly once.
    QTest::mousePress(m_button, button, {}, QPoint(50, 15));
    QTest::mouseRelease(m_button, button, {}, QPoint(50, 15));
    QCOMPARE(user.seen(), 1);
    QCOMPARE(shown, QColor(10, 200, 30));
}

void tst_QtPushButtonColor::keyboardAndClickOpenDialog_data()
{
    QTest::addColumn<QString>("how");
    for (const char *how : { "Space", "Return", "Enter", "click", "Press action" })
        QTest::newRow(how) << how;
}

// Whoever uses no mouse opens the dialog too: by keyboard, by a screen reader's Press action,
// by a click from elsewhere. The dialog is modal: it is open, and answered, inside the key or
// the click; the Press action clicks a moment later, as the button is seen to go down.
void tst_QtPushButtonColor::keyboardAndClickOpenDialog()
{
    QFETCH(QString, how);

    ModalAnswer<QColorDialog> user([](QColorDialog *dialog) {
        dialog->setCurrentColor(Qt::magenta);
        dialog->accept();
    });
    QSignalSpy changes(m_button, &QtPushButtonColor::colorChanged);
    m_button->setFocus();
    if (how == "Space")
        QTest::keyClick(m_button, Qt::Key_Space);
    else if (how == "Return")
        QTest::keyClick(m_button, Qt::Key_Return);
    else if (how == "Enter")
        QTest::keyClick(m_button, Qt::Key_Enter, Qt::KeypadModifier);
    else if (how == "click")
        m_button->click();
    else
        QAccessible::queryAccessibleInterface(m_button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());

    QTRY_COMPARE_WITH_TIMEOUT(user.seen(), 1, generousMs);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(m_button->color(), QColor(Qt::magenta));
}

void tst_QtPushButtonColor::acceptedColour_data()
{
    QTest::addColumn<QColor>("chosen");
    QTest::newRow("another colour") << QColor(Qt::magenta);
    // Accepting the colour the button already has still counts as a choice: this row too expects
    // one colorChanged.
    QTest::newRow("the same colour") << QColor(10, 200, 30);
}

void tst_QtPushButtonColor::acceptedColour()
{
    QFETCH(QColor, chosen);

    ModalAnswer<QColorDialog> user([chosen](QColorDialog *dialog) {
        dialog->setCurrentColor(chosen);
        dialog->accept();
    });
    QSignalSpy changes(m_button, &QtPushButtonColor::colorChanged);
    QTest::mouseClick(m_button, Qt::LeftButton);

    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().value<QColor>(), chosen);
    QCOMPARE(m_button->color(), chosen);
    // The point is in device pixels. At a ratio of 2 the picture is 200 by 60 with a rim of 12,
    // and (50, 15) still lies in the filled part.
    QTRY_COMPARE_WITH_TIMEOUT(face().pixelColor(50, 15), chosen, generousMs);
}

void tst_QtPushButtonColor::cancelKeepsColour()
{
    ModalAnswer<QColorDialog> user([](QColorDialog *dialog) {
        // Blue is made current before Escape, so a button that followed the dialog's current
        // colour, not its result, would fail below.
        dialog->setCurrentColor(Qt::blue);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QSignalSpy changes(m_button, &QtPushButtonColor::colorChanged);
    QTest::mouseClick(m_button, Qt::RightButton);

    QCOMPARE(user.seen(), 1);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(m_button->color(), QColor(10, 200, 30));
}

void tst_QtPushButtonColor::setColorRepaintsSilently()
{
    QSignalSpy changes(m_button, &QtPushButtonColor::colorChanged);
    m_button->setColor(Qt::yellow);
    QCOMPARE(changes.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(face().pixelColor(50, 15), QColor(Qt::yellow), generousMs);
}

// At 96 dpi the colour fills the button but for a rim of 6 of Qt's logical pixels on every
// side, whatever the screen's pixels per logical one.
void tst_QtPushButtonColor::filledRectangle()
{
    QCOMPARE(m_button->logicalDpiX(), 96);
    m_button->setColor(QColor(1, 2, 3));
    const QImage image = face();
    // The ratio has to be whole: 1.5 would round to 2, and a picture of 150 by 45 would fail the
    // size check against 200 by 60.
    const int ratio = qRound(image.devicePixelRatio());
    QCOMPARE(image.size(), QSize(100, 30) * ratio);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The bounds are half open: at a ratio of 1 the fill runs from 6 to 93 across and from
            // 6 to 23 down. The comparison works both ways, so a rim pixel in the fill colour
            // fails as well.
            const bool inside = x >= 6 * ratio && x < 94 * ratio && y >= 6 * ratio && y < 24 * ratio;
            QVERIFY2((image.pixelColor(x, y) == QColor(1, 2, 3)) == inside,
                     qPrintable(QString("pixel (%1, %2)").arg(x).arg(y)));
        }
    }
}

int main(int argc, char **argv)
{
    // Set before the application is constructed, since Qt reads it while starting up;
    // filledRectangle() depends on these 96 dpi.
    qputenv("QT_FONT_DPI", "96");
    QApplication application(argc, argv);
    tst_QtPushButtonColor test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qtpushbuttoncolor.moc"
