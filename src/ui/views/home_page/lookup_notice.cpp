#include "ui/views/home_page/lookup_notice.h"

#include "log/debug_log.h"
#include "log/log_quote.h"

namespace
{
// The server's words take the customer's main line, which has room for a sentence or two,
// not for whatever a broken server sends.
constexpr qsizetype maxServerWords = 200;

QString serverWords(const QString &message)
{
    const QString words = message.simplified();
    if (words.size() <= maxServerWords)
        return words;
    return words.left(maxServerWords - 1) + QChar(0x2026);
}

bool s_tokenRefused = false;
} // namespace

bool needsLinkCheck(const ItemLookupResult &result)
{
    return !result.tokenRefused
        && (result.outcome == LookupOutcome::TimedOut
            || (result.outcome == LookupOutcome::Failed && result.networkFailure));
}

LookupNotice lookupNotice(const ItemLookupResult &result, bool linkUp)
{
    using Notice = CheckScreenState::Notice;
    if (result.outcome == LookupOutcome::Found || result.outcome == LookupOutcome::NotFound)
        return {};
    // The raw reply can be a whole page; the small line quotes it as the log does.
    const QString detail = quotedForLog(result.message);
    if (result.tokenRefused) {
        return { Notice::SignInAgain, {}, detail,
            result.outcome == LookupOutcome::Refused ? std::nullopt : result.words };
    }
    if (result.outcome == LookupOutcome::Refused) {
        const QString words = serverWords(result.serverMessage);
        if (!words.isEmpty())
            return { Notice::ServerMessage, words, detail, std::nullopt };
        return { Notice::NotShown, {}, detail, std::nullopt };
    }
    if (needsLinkCheck(result))
        return { linkUp ? Notice::ServerSilent : Notice::NoInternet, {}, detail, result.words };
    return { Notice::NotShown, {}, detail, result.words };
}

CheckScreenState::Service serviceAfter(const ItemLookupResult &result, const LookupNotice &notice)
{
    if (result.tokenRefused)
        return CheckScreenState::SignInRequired;
    if (notice.kind == CheckScreenState::NoInternet)
        return CheckScreenState::NoLink;
    if (notice.kind == CheckScreenState::ServerSilent)
        return CheckScreenState::ServerDown;
    return CheckScreenState::ServiceUp;
}

void noteTokenState(const ItemLookupResult &result)
{
    const bool answered = result.outcome == LookupOutcome::Found
        || result.outcome == LookupOutcome::NotFound || result.outcome == LookupOutcome::Refused;
    if (!result.tokenRefused && !answered)
        return;
    if (result.tokenRefused == s_tokenRefused)
        return;
    s_tokenRefused = result.tokenRefused;
    debugLog(s_tokenRefused
            ? QStringLiteral("the organisation server refuses this device's token: the device "
                             "must be signed in again")
            : QStringLiteral("the organisation server takes this device's token again"));
}
