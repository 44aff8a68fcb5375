/*
 * Answers a test's questions to KWin by three routes: D-Bus calls for pictures and the active
 * output, fake input for keys and the pointer, and kscreen-doctor for switching and scaling
 * outputs. The list of outputs comes from the test's own Qt, which learns of a change only while
 * its event loop runs. So the methods that change outputs judge the result by Qt's screens, not by
 * the tool's exit code, and a test can call outputs() straight afterwards.
 */
#include "KWinDesktop.h"

#include "Generous.h"

#include <QDBusConnection>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QtTest>

#include <xkbcommon/xkbcommon.h>

#include <unistd.h>

#include <memory>

bool KWinDesktop::offers(Feature feature) const
{
    return feature == LayerSurfaces || feature == OutputsComeAndGo || feature == OutputScales || feature == Clipboard
        || feature == IdleInhibitors;
}

QList<Desktop::Output> KWinDesktop::outputs()
{
    return screensOfQt();
}

// The output's pixels come through a pipe, as KWin writes them: its own image format, rows of
// the given stride.
QImage KWinDesktop::grab(const QString &output)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return QImage();
    QFile pixels;
    pixels.open(pipe[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    // The message holds a copy of the pipe's end: once it has gone, the pipe ends where KWin
    // has written all.
    QDBusMessage reply;
    {
        QDBusMessage capture = QDBusMessage::createMethodCall("org.kde.KWin", "/org/kde/KWin/ScreenShot2",
                                                              "org.kde.KWin.ScreenShot2", "CaptureScreen");
        const QVariantMap options{ { "native-resolution", true }, { "include-cursor", false } };
        // The descriptor object duplicates the pipe's end, so the original can be closed on the
        // next line. Either one left open in this process would keep readAll below waiting for an
        // end that never comes.
        capture.setArguments({ output, options, QVariant::fromValue(QDBusUnixFileDescriptor(pipe[1])) });
        ::close(pipe[1]);
        reply = QDBusConnection::sessionBus().call(capture, QDBus::Block, generousMs);
    }
    if (reply.type() != QDBusMessage::ReplyMessage)
        return QImage();
    const QVariantMap results = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    const QByteArray data = pixels.readAll();
    const int width = results.value("width").toInt();
    const int height = results.value("height").toInt();
    const int stride = results.value("stride").toInt();
    // A picture cut short is refused, as the image would read past its data. A 1920x1080 picture
    // with a stride of 7680 needs 7680 * 1080 = 8294400 bytes; the cast keeps the product from
    // being computed as an int.
    if (data.size() < qsizetype(stride) * height)
        return QImage();
    // This image only borrows the bytes of data, which go when the method returns; copy() gives
    // the caller pixels of its own.
    return QImage(reinterpret_cast<const uchar *>(data.constData()), width, height, stride,
                  QImage::Format(results.value("format").toInt()))
        .copy();
}

QString KWinDesktop::focusedOutput()
{
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall("org.kde.KWin", "/KWin", "org.kde.KWin", "activeOutputName"), QDBus::Block, generousMs);
    return reply.arguments().value(0).toString();
}

// KWin's fake keyboard takes Linux's input codes: the key's place on the usual keyboard.
bool KWinDesktop::type(const QString &key)
{
    const xkb_keysym_t symbol = xkb_keysym_from_name(qPrintable(key), XKB_KEYSYM_NO_FLAGS);
    const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS), xkb_context_unref);
    const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        context ? xkb_keymap_new_from_names(context.get(), nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr, xkb_keymap_unref);
    if (!keymap || symbol == XKB_KEY_NoSymbol)
        return false;
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap.get()); code <= xkb_keymap_max_keycode(keymap.get()); ++code) {
        const xkb_keysym_t *symbols = nullptr;
        // Only the first layout's unshifted level is searched, so on a usual layout "a" is found
        // and "A" is not. XKB numbers keys 8 higher than Linux does: the key for a is 38 there and
        // goes out as 30.
        if (xkb_keymap_key_get_syms_by_level(keymap.get(), code, 0, 0, &symbols) > 0 && symbols[0] == symbol)
            return m_input.key(code - 8);
    }
    return false;
}

bool KWinDesktop::placePointer(QPoint at)
{
    return m_input.place(at);
}

bool KWinDesktop::movePointer(int dx, int dy)
{
    return m_input.move(dx, dy);
}

bool KWinDesktop::click()
{
    return m_input.click();
}

// The display settings' tool, as a user of Plasma runs it.
static QByteArray screenDoctor(const QStringList &arguments)
{
    QProcess doctor;
    doctor.start(QStringLiteral("kscreen-doctor"), arguments);
    // A tool that fails gives empty bytes, which parse as no outputs: addOutput then returns an
    // empty name, and setScale waits out its bound and returns false.
    return doctor.waitForFinished(generousMs) && doctor.exitCode() == 0 ? doctor.readAllStandardOutput() : QByteArray();
}

// An output that was switched off comes back, of the size it had.
QString KWinDesktop::addOutput(QSize)
{
    const QJsonArray all = QJsonDocument::fromJson(screenDoctor({ "-j" })).object().value("outputs").toArray();
    for (const QJsonValue &output : all) {
        const QString name = output.toObject().value("name").toString();
        if (!output.toObject().value("enabled").toBool()) {
            screenDoctor({ QStringLiteral("output.%1.enable").arg(name) });
            return QTest::qWaitFor([&] { return outputNames().contains(name); }, generousMs) ? name : QString();
        }
    }
    return QString();
}

// As Plasma's display settings do it: the outputs are laid out again side by side, each as wide
// as its mode at its scale.
bool KWinDesktop::setScale(const QString &output, qreal scale)
{
    // The scale is set before the outputs are listed, since the widths below are worked out from
    // the scale in that list.
    screenDoctor({ QStringLiteral("output.%1.scale.%2").arg(output).arg(scale) });
    QStringList layout;
    QMap<QString, QSize> sizes;
    int x = 0;
    for (const QJsonValue &value : QJsonDocument::fromJson(screenDoctor({ "-j" })).object().value("outputs").toArray()) {
        const QJsonObject each = value.toObject();
        if (!each.value("enabled").toBool())
            continue;
        const QString name = each.value("name").toString();
        const QSizeF size(each.value("size").toObject().value("width").toDouble(), each.value("size").toObject().value("height").toDouble());
        // A mode of 1920x1080 at scale 1.5 takes 1280x720 of the layout, so the next output starts
        // at x = 1280.
        sizes.insert(name, (size / each.value("scale").toDouble()).toSize());
        layout << QStringLiteral("output.%1.position.%2,0").arg(name).arg(x);
        x += sizes.value(name).width();
    }
    screenDoctor(layout);
    return QTest::qWaitFor([&] {
        const QList<Output> all = outputs();
        // An output that the list did not name has an invalid size here and matches nothing, so
        // the wait goes on until Qt's screens and the list agree.
        return !sizes.isEmpty() && std::all_of(all.begin(), all.end(), [&](const Output &o) { return o.rect.size() == sizes.value(o.name); });
    }, generousMs);
}

bool KWinDesktop::unplug(const QString &output)
{
    screenDoctor({ QStringLiteral("output.%1.disable").arg(output) });
    return QTest::qWaitFor([&] { return !outputNames().contains(output); }, generousMs);
}
