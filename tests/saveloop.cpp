// Saves the settings over and over, alternating between two choices, until it is killed:
// for the test that a save cut short leaves a whole file behind.
#include "scene/QtStick.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QtStick scene;
    for (int round = 0;; ++round) {
        const bool even = round % 2 == 0;
        scene.setColor(even ? QColor(Qt::red) : QColor(Qt::green));
        scene.setCount(even ? 7 : 1000);
        scene.saveSettings();
        if (round == 0) {
            std::puts("saving");
            std::fflush(stdout);
        }
    }
}
