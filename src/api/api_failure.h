#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>
#include <stdexcept>

// A failure's description in words of the kiosk's own, kept apart from what is filled into
// them (numbers, addresses, a parser's or the system's words), so that a screen can show it
// in its language while the log keeps the English. `source` is marked with
// QT_TRANSLATE_NOOP("ApiFailure", ...) where it is written.
struct FailureWords {
    const char *source = nullptr;
    QStringList arguments;

    QString english() const { return filled(QString::fromUtf8(source)); }
    QString translated() const { return filled(QCoreApplication::translate("ApiFailure", source)); }

private:
    // All arguments in one pass: one that holds "%2" is not filled in again.
    QString filled(const QString &text) const
    {
        switch (arguments.size()) {
        case 0:
            return text;
        case 1:
            return text.arg(arguments[0]);
        case 2:
            return text.arg(arguments[0], arguments[1]);
        default:
            return text.arg(arguments[0], arguments[1], arguments[2]);
        }
    }
};

// A failure met while sending a request or reading its reply. Request operations catch it
// (and every other std::exception) and log its description.
class ApiFailure : public std::runtime_error
{
public:
    // What went wrong, as far as a caller treats the cases apart: the time limit ran out, the
    // network layer failed (no route, refused, name not resolved, TLS), or anything else
    // (limits, redirects, an ill-formed reply).
    enum class Kind { Other, Network, TimedOut };

    explicit ApiFailure(const QString &description, Kind kind = Kind::Other)
        : std::runtime_error(description.toStdString())
        , m_kind(kind)
    {
    }
    explicit ApiFailure(FailureWords words, Kind kind = Kind::Other)
        : std::runtime_error(words.english().toStdString())
        , m_kind(kind)
        , m_words(std::move(words))
    {
    }

    Kind kind() const { return m_kind; }
    const std::optional<FailureWords> &words() const { return m_words; }

private:
    Kind m_kind;
    std::optional<FailureWords> m_words;
};

// The words of a caught failure when they are the kiosk's own; nothing for the system's.
inline std::optional<FailureWords> failureWords(const std::exception &failure)
{
    const auto *apiFailure = dynamic_cast<const ApiFailure *>(&failure);
    return apiFailure ? apiFailure->words() : std::nullopt;
}

// The kind of a caught failure; Other for anything that is not an ApiFailure.
inline ApiFailure::Kind failureKind(const std::exception &failure)
{
    const auto *apiFailure = dynamic_cast<const ApiFailure *>(&failure);
    return apiFailure ? apiFailure->kind() : ApiFailure::Kind::Other;
}

// The text a log line or a lookup message shows for a caught failure.
inline QString failureDescription(const std::exception &failure)
{
    return QString::fromUtf8(failure.what());
}
