// Takes stop requests as the kiosk does, then takes as long to end as its test wants: it
// prints "ready" once its event loop runs and "ending" once a request has ended the loop, and
// ends when its standard input closes, as closing steps that hang would.
#include "platform/stop_requests.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (!stop_requests::catchRequests())
        return 2;
    stop_requests::quitEventLoopOnRequest();
    QTimer::singleShot(0, &app, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    const int code = app.exec();
    std::puts("ending");
    std::fflush(stdout);
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) > 0) { }
    return code;
}
