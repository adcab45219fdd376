#pragma once

#include "repositories/api/api_exchange.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// The offset of the first byte that is not part of a well-formed UTF-8 sequence (overlong
// forms, surrogates and code points above U+10FFFF included), or none when all is well-formed.
std::optional<qsizetype> firstInvalidUtf8(QByteArrayView bytes);

// Decodes strictly as UTF-8; throws ApiFailure on an ill-formed sequence.
QString decodeUtf8Strict(QByteArrayView bytes);

// The "charset" parameter of a Content-Type value (empty when there is none). Throws
// ApiFailure when the value does not parse as a media type.
QString mediaTypeCharset(const QByteArray &contentType);

// The reply body as text for log lines and lookup messages: decoded with the character set
// that the Content-Type names when it is UTF-8 or US-ASCII (strictly), as ISO-8859-1
// otherwise. Throws ApiFailure when the header is not a media type or the body does not
// decode.
QString rawReplyText(const ApiReply &reply);

// Text from a reply as a log line quotes it: the first few KiB, and how long it was in all.
QString quotedForLog(const QString &text);
