#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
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
