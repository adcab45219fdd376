#pragma once

#include <QString>

// Key of the first-instance test, and the pipe a later start hands its arguments to.
inline const QString singleInstanceGuardName = QStringLiteral("zelt_price_checker");
inline const QString singleInstancePipePath = QStringLiteral("\\\\.\\pipe\\zelt_price_checker");
