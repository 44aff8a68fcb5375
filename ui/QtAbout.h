#pragma once

#include <QDialog>

// The fixed-size about box: the author, the author's thesis and a quotation.
class QtAbout : public QDialog
{
    Q_OBJECT

public:
    explicit QtAbout(QWidget *parent = nullptr);
    ~QtAbout() override;
};
