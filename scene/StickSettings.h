#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

// What Pellorin.ini holds, the sticks' colour and count, and where the file lives: the
// user's own file when there is one, else the file beside the program. Reading and writing
// need no display and no OpenGL.
class StickSettings
{
public:
    // A count read from a file is capped here: far above what the dialog offers, yet a
    // damaged file cannot make a scene build millions of sticks.
    static constexpr int maximumCount = 1000;

    // The file beside the program, which an administrator may fill for every user.
    static QString programPath();
    // The user's own file, read before the other whenever it exists.
    static QString userPath();

    // What a scene starts with: the file that exists first of the two, as it reads, or the
    // defaults when there is none.
    static StickSettings load();
    // Writes the values to the file they came from. Where that cannot be written (a program
    // folder only administrators may change), the user's own file takes them, and is the
    // path from then on. False when nothing could be written.
    bool save();

    QString path;
    QColor color = Qt::white;
    int count = 50;

private:
    static int countFrom(const QVariant &stored);
    void read();
    bool write() const;
};
