#include "window/frame_requests.h"

#include <QByteArray>
#include <QtGlobal>

void askForFramesWithoutIdleWait()
{
    if (!qEnvironmentVariableIsSet(updateIdleTimeVariable))
        qputenv(updateIdleTimeVariable, QByteArrayLiteral("0"));
}
