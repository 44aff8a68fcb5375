#pragma once

#include <QDate>
#include <QDialog>

class QtStick;

// The settings dialog: count and colour of the sticks, shown at once in a live scene and
// written to the settings file when the dialog goes away, however it was closed.
class QtSettings : public QDialog
{
    Q_OBJECT

public:
    explicit QtSettings(QWidget *parent = nullptr);
    ~QtSettings() override;

    // Runs the dialog as the program's only window; returns the exit code.
    static int run();

    QDate buildDate() const;

    // The date in the compiler's build-date form ("Apr  5 2021"), or an invalid date.
    static QDate parseBuildDate(const QString &text);
    static QString buildLine(const QDate &built, const QDate &today);

private:
    QtStick *m_preview = nullptr;
};
