#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// A reply read in full; its status code plays no part in what follows.
struct ApiReply {
    QByteArray body;
    std::optional<QByteArray> contentType; // none when the reply had no Content-Type header
    int status = 0; // the HTTP status, for telling a refused token apart
};

// The body decoded as strict UTF-8 and parsed as JSON, whatever the reply's character set.
// Throws on ill-formed UTF-8 or text that is not JSON.
nlohmann::ordered_json readApiReply(const ApiReply &reply);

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
