#pragma once

#include "Generous.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QtTest>

#include <functional>

// The Wayland session of tests/with-sway.sh, seen and driven as a user and the desktop's own
// tools would: outputs and windows through sway's IPC, pixels through grim, keys through
// wtype, the clipboard through wl-paste.
class SwayTools
{
public:
    struct Output
    {
        QString name;
        QRect rect;
    };
    // A window of a program as sway tiles or floats it, on the output that shows it; its
    // rectangle holds the window's own pixels.
    struct Window
    {
        QString output;
        QRect rect;
        bool fullScreen = false;
        bool focused = false;
    };

    // What a program printed, and whether it ended well, within the bound.
    static QByteArray run(const QString &program, const QStringList &arguments, bool *ok = nullptr,
                          const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        const bool ended = process.waitForFinished(generousMs);
        if (ok)
            *ok = ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        return process.readAllStandardOutput();
    }

    // A command to the session's sway, or to the outer one whose windows are the outputs.
    static bool command(const QString &text, bool outer = false)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (outer)
            environment.insert("SWAYSOCK", environment.value("PELLORIN_OUTER_SWAYSOCK"));
        bool ok = false;
        const QJsonArray results = QJsonDocument::fromJson(run("swaymsg", { "-r", text }, &ok, environment)).array();
        if (!ok || results.isEmpty())
            return false;
        for (const QJsonValue &result : results) {
            if (!result.toObject().value("success").toBool())
                return false;
        }
        return true;
    }

    static QList<Output> outputs()
    {
        QList<Output> found;
        const QJsonArray all = QJsonDocument::fromJson(run("swaymsg", { "-r", "-t", "get_outputs" })).array();
        for (const QJsonValue &output : all) {
            if (output.toObject().value("active").toBool())
                found.append({ output.toObject().value("name").toString(), rect(output.toObject()) });
        }
        std::sort(found.begin(), found.end(), [](const Output &a, const Output &b) { return a.name < b.name; });
        return found;
    }

    static QStringList outputNames()
    {
        QStringList names;
        for (const Output &output : outputs())
            names << output.name;
        return names;
    }

    // Plugs in a new output of that size; returns its name, or an empty one.
    static QString addOutput(QSize size)
    {
        const QStringList before = outputNames();
        QString added;
        const auto appeared = [&] {
            for (const QString &name : outputNames()) {
                if (!before.contains(name))
                    added = name;
            }
            return !added.isEmpty();
        };
        if (!command("create_output") || !QTest::qWaitFor(appeared, generousMs))
            return QString();
        return setMode(added, size) ? added : QString();
    }

    // An output of the nested session changes its mode as its window in the outer one is
    // resized.
    static bool setMode(const QString &output, QSize size)
    {
        if (!command(QString("[title=\"wlroots - %1\"] resize set %2 %3").arg(output).arg(size.width()).arg(size.height()), true))
            return false;
        return QTest::qWaitFor([&] {
            const QList<Output> all = outputs();
            return std::any_of(all.begin(), all.end(), [&](const Output &o) { return o.name == output && o.rect.size() == size; });
        }, generousMs);
    }

    static bool unplug(const QString &output)
    {
        return command(QString("[title=\"wlroots - %1\"] kill").arg(output), true)
            && QTest::qWaitFor([&] { return !outputNames().contains(output); }, generousMs);
    }

    // An output whose window the outer session hides asks for no more frames, as a monitor
    // that powers down; shown again, it asks again.
    static bool setFrames(const QString &output, bool on)
    {
        const QString criteria = QString("[title=\"wlroots - %1\"] ").arg(output);
        return command(criteria + (on ? "scratchpad show" : "move scratchpad"), true);
    }

    // The windows of a process, found in sway's tree of containers.
    static QList<Window> windowsOf(qint64 pid)
    {
        QList<Window> found;
        const QJsonObject tree = QJsonDocument::fromJson(run("swaymsg", { "-r", "-t", "get_tree" })).object();
        collect(tree, QString(), pid, &found);
        return found;
    }

    // What the output shows, or a null picture.
    static QImage grab(const QString &output)
    {
        bool ok = false;
        const QByteArray png = run("grim", { "-o", output, "-" }, &ok);
        return ok ? QImage::fromData(png, "PNG") : QImage();
    }

    static QImage grabArea(const QRect &area)
    {
        bool ok = false;
        const QString geometry = QString("%1,%2 %3x%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
        const QByteArray png = run("grim", { "-g", geometry, "-" }, &ok);
        return ok ? QImage::fromData(png, "PNG") : QImage();
    }

    // Types a key (xkb's name for it) into the window with the focus. wtype's virtual
    // keyboard must be known to the window before the key comes, hence its pause.
    static bool type(const QString &key)
    {
        bool ok = false;
        run("wtype", { "-s", "1000", "-k", key }, &ok);
        return ok;
    }

    // The clipboard's content of that type, empty when it has none.
    static QByteArray paste(const QString &type)
    {
        bool ok = false;
        const QByteArray content = run("wl-paste", { "--no-newline", "--type", type }, &ok);
        return ok ? content : QByteArray();
    }

private:
    static QRect rect(const QJsonObject &node)
    {
        const QJsonObject r = node.value("rect").toObject();
        return QRect(r.value("x").toInt(), r.value("y").toInt(), r.value("width").toInt(), r.value("height").toInt());
    }

    // Where the window's own pixels are, inside sway's border and title.
    static QRect content(const QJsonObject &node)
    {
        const QJsonObject inside = node.value("window_rect").toObject();
        return QRect(rect(node).topLeft() + QPoint(inside.value("x").toInt(), inside.value("y").toInt()),
                     QSize(inside.value("width").toInt(), inside.value("height").toInt()));
    }

    static void collect(const QJsonObject &node, QString output, qint64 pid, QList<Window> *found)
    {
        if (node.value("type").toString() == "output")
            output = node.value("name").toString();
        if (qint64(node.value("pid").toDouble()) == pid && node.value("visible").toBool())
            found->append({ output, content(node), node.value("fullscreen_mode").toInt() != 0, node.value("focused").toBool() });
        for (const char *children : { "nodes", "floating_nodes" }) {
            for (const QJsonValue &child : node.value(children).toArray())
                collect(child.toObject(), output, pid, found);
        }
    }
};
