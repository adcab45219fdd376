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

// In words of the kiosk's own, which the screen shows in its language; the HTTP status and
// the server's words are filled in as they came.
FailureWords tokenRefusedWords(const ItemLookupResult &result)
{
    QStringList why;
    if (result.httpStatus > 0)
        why << QStringLiteral("HTTP %1").arg(result.httpStatus);
    const QString words = serverWords(result.serverMessage);
    if (!words.isEmpty())
        why << words;
    if (why.isEmpty())
        return { QT_TRANSLATE_NOOP(
                     "ApiFailure", "the organisation server no longer takes this device's token"),
            {} };
    return { QT_TRANSLATE_NOOP(
                 "ApiFailure", "the organisation server no longer takes this device's token (%1)"),
        { why.join(QStringLiteral(": ")) } };
}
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
    // Whoever supports the device reads what happened in words; the reply itself, which can
    // be anything the server sends, is in the log line of the refusal.
    if (result.tokenRefused) {
        const FailureWords words = tokenRefusedWords(result);
        return { Notice::SignInAgain, {}, words.english(), words };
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
