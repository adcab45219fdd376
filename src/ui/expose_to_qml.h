#pragma once

#include <QJSEngine>

// The state holders and the screen stack are one object each for the whole process, shared by
// C++ and by every QML engine. Handing such an object to an engine as a singleton must not let
// the engine take it over and delete it with itself.
template <typename T> T *exposeToQml(T *object)
{
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}
