#pragma once

#include "Generous.h"
#include "Desktop.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QtTest>

#include <functional>

// The Wayland session of tests/sessions/with-sway.sh, seen and driven as a user and the desktop's own
// tools would: outputs and windows through sway's IPC, pixels through grim, keys through
// wtype.
class SwayTools
{
public:
    using Output = Desktop::Output;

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
    // The nested sway (wlroots 0.15) makes the output's window in the outer one with a round
    // trip to it, which may read the outer's events that its loop was about to dispatch: it
    // then waits for more from the outer before it does anything else, even answer the
    // command. So the command is not waited for: the window is found in the outer session,
    // whose resizing of it, to the output's size, is such an event.
    static QString addOutput(QSize size)
    {
        const QStringList before = outputWindows();
        QProcess create;
        create.start("swaymsg", { "create_output" });
        QString added;
        const auto appeared = [&] {
            for (const QString &name : outputWindows()) {
                if (!before.contains(name))
                    added = name;
            }
            return !added.isEmpty();
        };
        const bool made = QTest::qWaitFor(appeared, generousMs) && setMode(added, size);
        const bool answered = create.state() == QProcess::NotRunning || create.waitForFinished(generousMs);
        return made && answered && create.exitStatus() == QProcess::NormalExit && create.exitCode() == 0 ? added : QString();
    }

    // An output of the nested session changes its mode as its window in the outer one is
    // resized.
    // A nested sway that has just drawn a frame at one size may miss the outer one's request
    // for the next (the window stays as it was): the request is made again while the output
    // keeps the size it had.
    static bool setMode(const QString &output, QSize size)
    {
        const QString resize = QString("[title=\"wlroots - %1\"] resize set %2 %3").arg(output).arg(size.width()).arg(size.height());
        const auto currentSize = [&] {
            const QList<Output> all = outputs();
            const auto found = std::find_if(all.begin(), all.end(), [&](const Output &o) { return o.name == output; });
            return found == all.end() ? QSize() : found->rect.size();
        };
        const QSize before = currentSize();
        if (!command(resize, true))
            return false;
        QElapsedTimer asked;
        asked.start();
        return QTest::qWaitFor([&] {
            const QSize now = currentSize();
            if (now == before && asked.elapsed() > 2000 && command(resize, true))
                asked.restart();
            return now == size;
        }, generousMs);
    }

    static bool setScale(const QString &output, qreal scale)
    {
        if (!command(QString("output %1 scale %2").arg(output).arg(scale)))
            return false;
        return QTest::qWaitFor([&] {
            const QJsonArray all = QJsonDocument::fromJson(run("swaymsg", { "-r", "-t", "get_outputs" })).array();
            return std::any_of(all.begin(), all.end(), [&](const QJsonValue &o) {
                return o.toObject().value("name").toString() == output && qFuzzyCompare(o.toObject().value("scale").toDouble(), scale);
            });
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

    // sway's tree of outputs, workspaces and containers.
    static QJsonObject tree() { return QJsonDocument::fromJson(run("swaymsg", { "-r", "-t", "get_tree" })).object(); }

    // A rectangle of a node of the tree.
    static QRect rect(const QJsonObject &node, const char *name = "rect")
    {
        const QJsonObject r = node.value(name).toObject();
        return QRect(r.value("x").toInt(), r.value("y").toInt(), r.value("width").toInt(), r.value("height").toInt());
    }

    // What the output shows, or a null picture.
    static QImage grab(const QString &output)
    {
        bool ok = false;
        const QByteArray png = run("grim", { "-o", output, "-" }, &ok);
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

private:
    // The outputs of the nested session whose windows the outer one shows.
    static QStringList outputWindows()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("SWAYSOCK", environment.value("PELLORIN_OUTER_SWAYSOCK"));
        QStringList names;
        collectTitles(QJsonDocument::fromJson(run("swaymsg", { "-r", "-t", "get_tree" }, nullptr, environment)).object(), &names);
        return names;
    }

    static void collectTitles(const QJsonObject &node, QStringList *names)
    {
        const QString title = node.value("name").toString();
        if (node.value("type").toString() == "floating_con" && title.startsWith("wlroots - "))
            names->append(title.mid(10));
        for (const char *children : { "nodes", "floating_nodes" }) {
            for (const QJsonValue &child : node.value(children).toArray())
                collectTitles(child.toObject(), names);
        }
    }
};
