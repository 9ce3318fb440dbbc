/*
 * Turns a signal into a call on the event loop. The handler writes one byte into a socket pair,
 * and a notifier on the other end reads it and calls closeProgram.
 */
#include "app/quit_on_signal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    // Only async-signal-safe work here: wake the event loop.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

} // namespace

void quitOnSignals(std::function<void()> closeProgram) {
    // When the pair cannot be made, no handler is installed, and the signals keep their default
    // effect.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
    // Owned by the application, so it goes when the program ends.
    auto* notifier =
        new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [closeProgram = std::move(closeProgram)] {
                         char byte;
                         // One byte is read for each activation, so each signal that arrives leads
                         // to one call.
                         [[maybe_unused]] const ssize_t got = ::read(signalPipe[1], &byte, 1);
                         closeProgram();
                     });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls that a signal interrupts carry on instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &action, nullptr);
}
