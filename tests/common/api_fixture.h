#pragma once

#include "test_http_server.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <QtGlobal>

// A full server reply kept in tests/data/api/<name>.json, as the bytes a server sends.
inline QByteArray apiFixture(const char *name)
{
    QFile file(QStringLiteral(PC_TEST_DATA_DIR "/api/") + QString::fromLatin1(name)
        + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the fixture %s", qPrintable(file.fileName()));
    return file.readAll();
}

// The barcode a price check request asks for, decoded.
inline QString askedBarcode(const RecordedRequest &request)
{
    return QUrlQuery(QUrl(QString::fromLatin1(request.target)).query())
        .queryItemValue(QStringLiteral("barcode"), QUrl::FullyDecoded);
}

// The barcodes of the requests, in the order they came.
inline QStringList askedBarcodes(const QList<RecordedRequest> &requests)
{
    QStringList codes;
    for (const RecordedRequest &request : requests)
        codes << askedBarcode(request);
    return codes;
}

// The organisation server's answer for a code it does not know.
inline QByteArray notFoundReply()
{
    return TestHttpServer::response(404, R"({"code":50026,"message":"Not found","data":null})");
}
