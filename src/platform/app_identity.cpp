#include "platform/app_identity.h"

#include <QCoreApplication>

void setApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Zelt"));
    QCoreApplication::setApplicationName(QStringLiteral("PriceChecker"));
}
