#include "platform/debug_log.h"

#include <QDebug>

void debugLog(const QString &line)
{
    qDebug().noquote() << line;
}
