#include "options/kiosk_options.h"

KioskOptions parseKioskOptions(const QStringList &arguments)
{
    KioskOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == u"--metrics-file" && i + 1 < arguments.size())
            options.metricsFile = arguments[++i];
        else if (argument.startsWith(u"--metrics-file="))
            options.metricsFile = argument.mid(qsizetype(sizeof "--metrics-file=") - 1);
        else if (argument == u"--fullscreen")
            options.fullscreen = true;
        else if (argument == u"--hide-cursor")
            options.hideCursor = true;
        else if (argument == u"--help" || argument == u"-h")
            options.help = true;
        else if (argument == u"--version")
            options.version = true;
        else if (argument == u"--renderer=software")
            options.renderer = KioskOptions::Renderer::software;
        else if (argument == u"--renderer=hardware")
            options.renderer = KioskOptions::Renderer::hardware;
        else if (argument == u"--renderer=auto")
            options.renderer = KioskOptions::Renderer::automatic;
        else if (argument == u"--scanner=us")
            options.scanner = KioskOptions::Scanner::us;
        else if (argument == u"--scanner=layout")
            options.scanner = KioskOptions::Scanner::layout;
        else if (argument.startsWith(u'-'))
            options.unknown << argument;
    }
    return options;
}
