/*
 * Carries an ending signal out of its handler into Qt's event loop through one socket pair for the
 * whole process, so only one instance may exist at a time.
 */
#include "QuitOnSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

// The signal handler only writes a byte to a socket; the event loop reads it between frames.
static int sockets[2] = { -1, -1 };
static constexpr int endingSignals[] = { SIGTERM, SIGINT, SIGHUP };

static void handle(int)
{
    // write() is async-signal-safe; QCoreApplication::exit() is not.
    const char byte = 1;
    (void)!write(sockets[0], &byte, 1);
}

QuitOnSignals::QuitOnSignals(QObject *parent)
    : QObject(parent)
{
    // Without a pair no handler is installed, and the signals keep their earlier action.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return;
    auto *notifier = new QSocketNotifier(sockets[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [] {
        char byte;
        if (read(sockets[1], &byte, 1) == 1)
            QCoreApplication::exit(0);
    });
    struct sigaction action = {};
    action.sa_handler = &handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : endingSignals)
        sigaction(signal, &action, nullptr);
}

QuitOnSignals::~QuitOnSignals()
{
    // Handlers go before the sockets close, or a late signal could write to a reused descriptor.
    for (int signal : endingSignals)
        std::signal(signal, SIG_DFL);
    for (int &socket : sockets) {
        if (socket >= 0)
            close(socket);
        socket = -1;
    }
}
