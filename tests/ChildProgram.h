#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// The real program, copied into a folder of its own so that the settings file beside it
// belongs to the test.
class ChildProgram
{
public:
    ChildProgram() { QFile::copy(QStringLiteral(PELLORIN_PROGRAM), path()); }

    QString folder() const { return m_folder.path(); }
    QString path() const { return m_folder.filePath(QStringLiteral("Pellorin")); }
    QString settingsPath() const { return m_folder.filePath(QStringLiteral("Pellorin.ini")); }

    void writeSettings(const QByteArray &content) const
    {
        QFile file(settingsPath());
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }

    QByteArray readSettings() const
    {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void start(const QStringList &arguments) { process.start(path(), arguments); }

    QProcess process;

private:
    QTemporaryDir m_folder;
};
