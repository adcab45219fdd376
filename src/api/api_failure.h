#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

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
    explicit ApiFailure(const char *description, Kind kind = Kind::Other)
        : std::runtime_error(description)
        , m_kind(kind)
    {
    }

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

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
