#include "platform/app_identity.h"

#include <QCoreApplication>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include "platform/version_names.h"
#endif

void setApplicationIdentity()
{
#ifdef Q_OS_WIN
    // Named as the program's version resource names it, so that a build with other names in
    // its resource keeps its settings apart; the product falls back to the program's name.
    const VersionNames names = executableVersionNames();
    QCoreApplication::setOrganizationName(QString::fromStdString(names.company));
    QCoreApplication::setApplicationName(names.product.empty()
            ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
            : QString::fromStdString(names.product));
#else
    QCoreApplication::setOrganizationName(QStringLiteral(PRICE_CHECKER_COMPANY));
    QCoreApplication::setApplicationName(QStringLiteral(PRICE_CHECKER_PRODUCT));
#endif
}
