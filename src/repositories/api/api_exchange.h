#pragma once

#include "repositories/api/api.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// A reply read in full; its status code plays no part in what follows.
struct ApiReply {
    QByteArray body;
    std::optional<QByteArray> contentType; // none when the reply had no Content-Type header
};

// Sends one request on a client of its own and completes with the whole reply. A POST is sent
// when postBody is given (its UTF-8 bytes), a GET otherwise. Redirects are followed, at most
// 5 in a row; "Authorization" is not carried to another origin. Throws ApiFailure when the
// address is not absolute HTTP(S) with a host, on a network failure, or on too many redirects.
QCoro::Task<ApiReply> sendApiRequest(
    QString address, ApiHeaders headers, std::optional<QByteArray> postBody = std::nullopt);

// The body decoded as strict UTF-8 and parsed as JSON, whatever the reply's character set.
// Throws on ill-formed UTF-8 or text that is not JSON.
nlohmann::ordered_json readApiReply(const ApiReply &reply);
