#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

// A failure met while sending a request or reading its reply. Request operations catch it
// (and every other std::exception) and log its description.
class ApiFailure : public std::runtime_error
{
public:
    explicit ApiFailure(const QString &description)
        : std::runtime_error(description.toStdString())
    {
    }
    explicit ApiFailure(const char *description)
        : std::runtime_error(description)
    {
    }
};

// The text a log line or a lookup message shows for a caught failure.
inline QString failureDescription(const std::exception &failure)
{
    return QString::fromUtf8(failure.what());
}
