#pragma once

#include "live_admin/live_admin_client.h"
#include "live_admin/live_admin_sessions.h"

#include <QTextStream>
#include <optional>

// Exit codes of a command that went to the running kiosk, beside the command's own: the
// kiosk's channel is not open to this user; the kiosk did not answer (in time, or as it
// should); a command that needs a running kiosk found none.
inline constexpr int exitChannelRefused = 6;
inline constexpr int exitKioskSilent = 7;
inline constexpr int exitNoKiosk = 8;

// When this user's kiosk runs, the command goes to it over its channel and its reply is
// printed as the command's own; the result is its exit code. Nothing when no kiosk listens:
// the command then works on the settings file itself. `png` takes a screenshot's picture.
inline std::optional<int> runInKiosk(const QString &command, const QStringList &args,
    const QString &input = {}, QByteArray *png = nullptr)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Another session's or user's kiosk is asked where its channel is named; the kiosk still
    // decides whom it serves.
    const QString named = qEnvironmentVariable("PRICE_CHECKER_ADMIN_CHANNEL");
    const QStringList channels
        = named.isEmpty() ? live_admin::channelNames() : QStringList { named };
    live_admin::Answer answer;
    for (const QString &channel : channels) {
        answer = live_admin::ask(live_admin::Request { command, args, input }, channel);
        if (answer.kind != live_admin::Answer::NoKiosk)
            break;
    }
    switch (answer.kind) {
    case live_admin::Answer::NoKiosk:
        return std::nullopt;
    case live_admin::Answer::Refused:
        err << "The running kiosk's channel is not open to this user: " << answer.problem << "\n";
        return exitChannelRefused;
    case live_admin::Answer::Failed:
        err << "The running kiosk did not answer: " << answer.problem << "\n";
        return exitKioskSilent;
    case live_admin::Answer::Answered:
        break;
    }
    out << answer.reply.out;
    err << answer.reply.err;
    if (png)
        *png = answer.reply.png;
    return answer.reply.exit;
}
